#include "speech/readaloud.h"

#include "reading/pagecomposer.h"
#include "reading/readingsession.h"
#include "speech/speechoutput.h"

#include <algorithm>

ReadAloud::ReadAloud(ReadingSession &reading, SpeechOutput &output, QObject *parent)
    : QObject(parent), m_reading(reading), m_output(output)
{
    connect(&m_output, &SpeechOutput::prepared, this, &ReadAloud::onPrepared);
    connect(&m_output, &SpeechOutput::spoken, this, &ReadAloud::onSpoken);
    connect(&m_output, &SpeechOutput::wordReached, this, &ReadAloud::onWordReached);
    connect(&m_output, &SpeechOutput::failed, this, &ReadAloud::onFailed);
    connect(&m_reading, &ReadingSession::pageChanged, this, &ReadAloud::onPageChanged);
}

ReadAloud::~ReadAloud() = default;

void ReadAloud::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

std::optional<SpokenText::Span> ReadAloud::sentence() const
{
    if (m_state == State::Stopped || m_state == State::Starting || m_next >= m_utterances.size())
        return std::nullopt;
    return m_utterances[m_next].span;
}

void ReadAloud::start(int offset, const VoiceChoice &voice)
{
    if (m_state != State::Stopped)
        return;
    m_startOffset = offset;
    setState(State::Starting);
    if (m_output.isPrepared())
        onPrepared();
    else
        m_output.prepare(voice, SpeechOutput::Voices::Chosen);
}

void ReadAloud::onPrepared()
{
    if (m_state != State::Starting)
        return;
    setState(State::Reading);
    readPage(m_startOffset);
}

// Cuts the page shown into what is said, from `offset`: each sentence, the first of each section read
// from its top with the section's numeral before it.
void ReadAloud::readPage(int offset)
{
    const Page &page = m_reading.page();
    m_pageSection = page.sectionId;
    m_pageText = page.text;
    // The warning behind a cut page is the program's, not the book's.
    const QString text = page.text.left(PageComposer::shownLength(page));
    const std::vector<PageSection> sections = m_reading.pageSections();
    m_utterances.clear();
    m_next = 0;
    std::size_t section = 0;
    bool announced = true;
    for (const SpokenText::Span &span : SpokenText::sentences(text, offset)) {
        while (section < sections.size() && sections[section].offset <= span.start) {
            // A section is announced when reading passes into it from its top, not when it starts inside it.
            announced = sections[section].bodyOffset() < offset;
            ++section;
        }
        // A numeral line shown in the text is not read as a sentence: the announcement says it.
        if (section > 0 && span.start < sections[section - 1].bodyOffset())
            continue;
        QString said = SpokenText::forSpeech(text.mid(span.start, span.length));
        if (!announced && section > 0) {
            const QString numeral = SpokenText::sectionAnnouncement(sections[section - 1].roman);
            if (!numeral.isEmpty())
                said = numeral + QLatin1Char(' ') + said;
            announced = true;
        }
        m_utterances.push_back({span, said});
    }
    if (m_utterances.empty()) {
        onSpoken(); // a page with nothing to say: on to the next
        return;
    }
    sayCurrent();
}

void ReadAloud::sayCurrent()
{
    const SpokenText::Span &span = m_utterances[m_next].span;
    m_reading.markSpoken({span.start, span.length});
    emit sentenceChanged();
    m_saidFrom = m_wordReached = 0;
    m_output.say(m_utterances[m_next].text);
}

QString ReadAloud::fromWordReached() const
{
    if (m_state == State::Stopped || m_state == State::Starting || m_next >= m_utterances.size())
        return {};
    return m_utterances[m_next].text.mid(m_wordReached);
}

void ReadAloud::onWordReached(int offset)
{
    if (m_state != State::Reading || m_next >= m_utterances.size())
        return;
    m_wordReached = std::clamp(m_saidFrom + offset, m_saidFrom, static_cast<int>(m_utterances[m_next].text.size()));
}

void ReadAloud::onSpoken()
{
    if (m_state != State::Reading)
        return;
    if (m_next + 1 < m_utterances.size()) {
        ++m_next;
        sayCurrent();
        return;
    }
    const std::optional<qint64> next = m_reading.nextPageSection();
    if (!next) {
        end();
        emit finished();
        return;
    }
    m_turning = true;
    // The session tells a page that could not be read (or a note that could not be saved) itself.
    const MoveResult turned = m_reading.goTo(
        *next, ReadingSession::Moved::ByProgram,
        MoveNotice::saying(QStringLiteral("Reading aloud has stopped: the next page could not be read.")));
    m_turning = false;
    if (!turned) {
        end();
        return;
    }
    readPage(0);
}

void ReadAloud::onFailed(const QString &message)
{
    if (m_state == State::Stopped)
        return;
    end();
    emit failed(message);
}

void ReadAloud::onPageChanged(const Page &page)
{
    if (m_turning || m_state == State::Stopped)
        return;
    // The same page drawn again (a find shown on it, a note written) reads on; another page is the reader's.
    if (page.sectionId == m_pageSection && page.text == m_pageText)
        return;
    stop();
}

void ReadAloud::pause()
{
    if (m_state != State::Reading)
        return;
    m_output.stop();
    setState(State::Paused);
}

void ReadAloud::resume()
{
    if (m_state != State::Paused)
        return;
    setState(State::Reading);
    const QString rest = fromWordReached();
    if (rest.trimmed().isEmpty()) {
        onSpoken();
        return;
    }
    m_saidFrom = m_wordReached;
    m_output.say(rest);
}

void ReadAloud::stop()
{
    if (m_state == State::Stopped)
        return;
    m_output.stop();
    end();
}

void ReadAloud::end()
{
    const std::vector<PageHighlight> &shown = m_reading.page().highlights;
    if (std::any_of(shown.begin(), shown.end(), [](const PageHighlight &h) { return h.kind == PageHighlight::Kind::Spoken; }))
        m_reading.markSpoken({});
    m_utterances.clear();
    m_next = 0;
    m_pageSection = -1;
    m_pageText.clear();
    setState(State::Stopped);
    emit sentenceChanged();
}
