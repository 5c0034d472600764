/*
 * Times how long Read Aloud takes from the key press to the first sound, by listening to a sound
 * server of its own rather than asking the speech engine. Each timing waits for silence, marks the
 * sink, starts the speech and turns the event loop until the level rises. `run` first starts a new
 * process for each cold timing, which prints one number from `coldRun`, then takes the remaining
 * timings in its own process on one server and one window. The table at the end gives medians,
 * ranges and the runs that heard nothing.
 */
#include "speechbench.h"

#include "median.h"
#include "silentui.h"
#include "speech/soundserver.h"

#include "app/bookopening.h"
#include "common/roomcontext.h"
#include "common/session.h"
#include "reader/mainwindow.h"
#include "reading/bookreader.h"
#include "reading/readingsession.h"
#include "speech/readaloud.h"
#include "speech/readaloudtools.h"
#include "speech/spokentext.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTextStream>
#include <QProcess>
#include <QTextToSpeech>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

constexpr int boundMs = 30000; // a run that hears nothing in this time is reported, not timed

// Turns the event loop until `ready` or the bound.
template <typename Ready>
bool spinUntil(Ready ready, int ms = boundMs)
{
    // `ready` is asked before the deadline, so a condition that already holds succeeds without
    // turning the loop. The loop must keep turning here, because the speech being waited for may
    // need its events.
    const QDeadlineTimer deadline(ms);
    while (!ready()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Waits for a second of silence, so that nothing left of the run before is taken for the next.
void settle(SoundServer &sound)
{
    // The outcome is not looked at: if silence does not come within the bound, the timing goes
    // ahead all the same.
    spinUntil([&] { return sound.silentSamples() >= SoundServer::samplesPerSecond; });
}

// Milliseconds from `start` to the first sample of speech on the sink; none when nothing is heard.
template <typename Start>
std::optional<double> toSound(SoundServer &sound, Start start)
{
    // The mark comes before the start, so that only sound made after it counts towards the peak.
    // The clock then covers `start` itself as well, including the making of an engine.
    sound.mark();
    QElapsedTimer since;
    since.start();
    start();
    if (!spinUntil([&] { return sound.peakSinceMark() > SoundServer::speechLevel; }))
        return std::nullopt;
    return static_cast<double>(since.nsecsElapsed()) / 1e6;
}

// The reader's window on the sample book, with Read Aloud.
struct Window
{
    // The constructor cannot return a failure, so callers must look at `opened` before using the
    // window.
    explicit Window(const QString &bookFolder)
    {
        InitTables(session);
        BookPlaces places = BookPlaces::fromEnvironment(QString());
        places.dataHome = bookFolder;
        places.dataDirs = {bookFolder + QStringLiteral("/nowhere")};
        opened = LoadDataBase(places, ui, reading);
        if (!opened)
            return;
        window.load();
        opened = openBook(ui, reading);
        window.show();
    }
    // Found by its object name, which must stay the same as the action's in the main window, as
    // `ctrlR` triggers the result without a check.
    QAction *readAloud() const { return window.findChild<QAction *>(QStringLiteral("mnuView_12")); }

    // The order matters: each member is built from those above it, and they are destroyed in
    // reverse, so the room goes before the window and the window before the session.
    SilentUi ui;
    Session session;
    ReadingSession reading{session.display.values()};
    MainWindow window{session, ui, reading};
    const BookReader book{reading};
    RoomContext room{session, ui, reading, window.shell(), book};
    bool opened = false;
};

// Ctrl+R with a Read Aloud just made, before the event loop could open its engine ahead; or with its
// engine open, as a first reading leaves it.
std::optional<double> ctrlR(SoundServer &sound, Window &w, bool engineOpen)
{
    // The tools live for this call only, so every call begins with a new Read Aloud. No event is
    // processed between making them and the press, which is what keeps the engine unopened in the
    // cold case.
    settle(sound);
    ReadAloudTools tools(w.room);
    const auto pressed = [&] { w.readAloud()->trigger(); };
    // A whole reading is made and stopped first, its time thrown away; the silence after it keeps
    // its tail from being heard as the start of the timed one.
    if (engineOpen) {
        toSound(sound, pressed);
        tools.readAloud().stop();
        settle(sound);
    }
    const std::optional<double> ms = toSound(sound, pressed);
    tools.readAloud().stop();
    return ms;
}

// Qt 6.4's speechd engine made and told to speak, as the first Read Aloud did before.
std::optional<double> qtSpeechd(SoundServer &sound, const QString &sentence)
{
    settle(sound);
    QTextToSpeech *speech = nullptr;
    // The engine is made inside the timed part, so its connection counts, as it does in the cold
    // Ctrl+R.
    const std::optional<double> ms = toSound(sound, [&] {
        speech = new QTextToSpeech(QStringLiteral("speechd"));
        speech->say(sentence);
    });
    speech->stop();
    delete speech;
    return ms;
}

struct Figure
{
    QString what;
    std::vector<double> ms;
    // Runs without sound are counted apart, since they have no time that could go into the median.
    int unheard = 0;
    QString goal;
};

void add(Figure &figure, std::optional<double> ms)
{
    if (ms)
        figure.ms.push_back(*ms);
    else
        ++figure.unheard;
}

// The first sentence Read Aloud says on the sample's first page, for Qt's engine to say too.
QString firstSentence(const Window &w)
{
    const QString text = w.reading.page().text;
    const std::vector<SpokenText::Span> sentences = SpokenText::sentences(text);
    // When no sentence is found, the first 80 characters of the page stand in for one.
    return sentences.empty() ? text.left(80) : text.mid(sentences.front().start, sentences.front().length);
}

} // namespace

namespace SpeechBench {

// Prints the milliseconds alone on a line for `run` to read. Hearing nothing still returns 0 but
// prints no number; 1 is kept for a server or a book that could not be opened.
int coldRun(const QString &bookFolder, bool throughQt)
{
    SoundServer sound;
    if (const QString problem = sound.start(SoundServer::Speech::OnDemand); !problem.isEmpty()) {
        std::fprintf(stderr, "bench: no sound server for Read Aloud: %s\n", qPrintable(problem));
        return 1;
    }
    Window w(bookFolder);
    if (!w.opened)
        return 1;
    const std::optional<double> ms = throughQt ? qtSpeechd(sound, firstSentence(w)) : ctrlR(sound, w, false);
    if (ms)
        std::printf("%.1f\n", *ms);
    return 0;
}

void run(const QString &self, const QString &bookFolder, int runs)
{
    QTextStream out(stdout);
    Figure notRunning{QStringLiteral("Ctrl+R to speech, speech-dispatcher not running yet"), {}, 0,
                      QStringLiteral("under 1,000 ms")};
    Figure qtNotRunning{QStringLiteral("  the same through Qt's speechd engine (as before)"), {}, 0, {}};
    Figure cold{QStringLiteral("Ctrl+R to speech, speech-dispatcher running, engine not open"), {}, 0,
                QStringLiteral("under 1,000 ms")};
    Figure qtCold{QStringLiteral("  the same through Qt's speechd engine (as before)"), {}, 0, {}};
    Figure ready{QStringLiteral("Ctrl+R to speech, engine open (opened ahead, or read before)"), {}, 0,
                 QStringLiteral("under 1,000 ms")};
    const bool qtEngine = QTextToSpeech::availableEngines().contains(QStringLiteral("speechd"));

    // Each cold timing gets its own process and so its own sound server, because speech-dispatcher
    // stays up once it has been started.
    for (int i = 0; i < runs; ++i) {
        for (const bool throughQt : {false, true}) {
            if (throughQt && !qtEngine)
                continue;
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            QStringList arguments{QStringLiteral("--speech-cold"), bookFolder};
            if (throughQt)
                arguments << QStringLiteral("--qt");
            child.start(self, arguments);
            // The child may spend 30 s waiting for silence and 30 s for speech, so two minutes
            // leaves room for its start. A child that fails ends the whole report, not only its
            // own row.
            if (!child.waitForFinished(120000) || child.exitCode() != 0) {
                std::fprintf(stderr, "bench: the Read Aloud run did not finish\n");
                child.kill();
                child.waitForFinished();
                return;
            }
            // Empty output does not convert, which turns a run that heard nothing into an unheard
            // one instead of a time of 0.
            bool number = false;
            const double ms = QString::fromUtf8(child.readAllStandardOutput()).trimmed().toDouble(&number);
            add(throughQt ? qtNotRunning : notRunning, number ? std::optional<double>(ms) : std::nullopt);
        }
    }

    // One server for the rest, its voice warmed by a first reading.
    SoundServer sound;
    if (const QString problem = sound.start(); !problem.isEmpty()) {
        std::fprintf(stderr, "bench: no sound server for Read Aloud: %s\n", qPrintable(problem));
        return;
    }
    Window w(bookFolder);
    if (!w.opened) {
        std::fprintf(stderr, "bench: the sample book could not be opened for Read Aloud\n");
        return;
    }
    // Its result is dropped on purpose: it would carry the start of speech-dispatcher, which the
    // rows below leave out.
    ctrlR(sound, w, false);
    for (int i = 0; i < runs; ++i) {
        add(cold, ctrlR(sound, w, false));
        add(ready, ctrlR(sound, w, true));
        if (qtEngine)
            add(qtCold, qtSpeechd(sound, firstSentence(w)));
    }
    out << "\nRead Aloud (the first sound on a PulseAudio null sink, recorded in 20 ms blocks; median of " << runs
        << ")\n";
    for (const Figure *figure : {&notRunning, &qtNotRunning, &cold, &qtCold, &ready}) {
        // Leaves out a row that was never run, such as Qt's when its speechd engine is not
        // available.
        if (figure->ms.empty() && figure->unheard == 0)
            continue;
        const double ms = median(figure->ms);
        // With no times both iterators are the end of the list and the median is 0, so the range
        // is printed only when there is one.
        const auto [least, most] = std::minmax_element(figure->ms.begin(), figure->ms.end());
        out << QStringLiteral("  %1 | %2 ms").arg(figure->what).arg(ms, 0, 'f', 0);
        if (!figure->ms.empty())
            out << QStringLiteral(" (%1 to %2)").arg(*least, 0, 'f', 0).arg(*most, 0, 'f', 0);
        // One silent run is enough for NO, even with a median of 640 ms. The unrounded median is
        // compared, so 999.7 is printed as 1000 and still meets the goal.
        if (!figure->goal.isEmpty())
            out << " | goal " << figure->goal << " | " << (ms < 1000 && figure->unheard == 0 ? "yes" : "NO");
        if (figure->unheard)
            out << " | " << figure->unheard << " runs heard nothing";
        out << "\n";
    }
    out.flush();
}

} // namespace SpeechBench
