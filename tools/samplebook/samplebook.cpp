/*
 * Composes the whole sample book from phrase tables and one seeded random stream, then renders it
 * as a plain text source. BookComposer walks the section indices in order, picks two themes for
 * each, and gives them to a new Composer, which fills sentence templates and tracks what it has
 * used. Fixed index lists decide which sections become sayings, litanies or the long piece; the
 * rest are prose of random length. Page numbers come last, because they depend on the length of
 * every body. All draws share one generator, so adding, removing or reordering a draw changes
 * everything composed after it.
 */
#include "samplebook.h"

#include "phrasetables.h"
#include "store/romannumeral.h"
#include "seededrandom.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {
using PhraseTables::Table;

// Bodies use CRLF throughout; sourceText() turns it into a bare newline, so text added to a body
// should use these constants.
const QString lineEnd = QStringLiteral("\r\n");
const QString paragraphBreak = QStringLiteral("\r\n\r\n");

constexpr quint64 bookSeed = 0x4C756D6976616E65ull;
// Section numbers here and in the lists below are zero-based indices, while numerals count from
// one: index 96 is headed XCVII.
constexpr int longSection = 96;
// Counted in UTF-16 units as length() measures them, paragraph breaks included.
constexpr int longTarget = 34000;
// The special lists must not overlap. composeSection() takes the first match, and accented stories
// and rare words are added only by meditation(), so an index shared with a saying, a litany or the
// long section would lose them.
constexpr int oneLineSections[] = {6, 39, 72, 111, 149, 177};
constexpr int litanySections[] = {11, 28, 57, 90, 132, 165};
// The position in this list selects the story: index 61 is third, so it gets accentedStories()[2].
// The table needs an entry for each position.
constexpr int accentedSections[] = {14, 37, 61, 86, 108, 130, 154, 170};

// Ties one rare word to the sections that contain it.
struct RarePlacement
{
    // Index into PhraseTables::rareWords().
    int word;
    // A section's position here also picks the word's sentence, so section 83 gets sentence 1 of
    // word 0. The filler -1 matches no section, since indices start at 0.
    int sections[3];
};

// Each rare word sits in two or three sections only, so a search for it has a known, short answer.
constexpr RarePlacement rarePlacements[] = {
    {0, {20, 83, 142}},
    {1, {47, 121, -1}},
    {2, {33, 104, 160}},
    {3, {64, 137, -1}},
};

// The space a numeral heading and the gap after a section take on the printed page, in characters.
constexpr int headingAllowance = 260;

// Returns the zero-based position of the value, or -1 if absent; callers use the position to index
// a parallel table.
template<std::size_t N>
int indexIn(const int (&list)[N], int value)
{
    const auto found = std::find(std::begin(list), std::end(list), value);
    return found == std::end(list) ? -1 : int(found - std::begin(list));
}

QString capitalised(QString sentence)
{
    // An empty string has no first character to replace.
    if (!sentence.isEmpty())
        sentence[0] = sentence[0].toUpper();
    return sentence;
}

// Composes one section. It remembers which sentences it has used so that none repeats within a
// section until its table runs dry. Two draws never share one expression: C++ leaves the order of
// operands open, and the book must come out the same from every compiler.
class Composer
{
public:
    explicit Composer(SeededRandom &random, QString theme, QString second)
        : m_random(random), m_theme(std::move(theme)), m_second(std::move(second))
    {
    }

    // Changes the theme but keeps the record of used sentences, so the long section can move
    // through themes without starting its tables afresh.
    void setTheme(const QString &theme) { m_theme = theme; }

    QString fill(const char *text) { return capitalised(filled(text)); }

    QString sentence(Table table) { return fill(fresh(table)); }

    // Fills the slots but leaves the first letter as it is, for text that continues a sentence.
    // Slots are replaced in the order shown, so an inserted phrase may itself contain only slots
    // handled later: a deed may hold {S}, but a saying holding {W} would keep it unfilled.
    QString filled(const char *text)
    {
        QString sentence = QString::fromUtf8(text);
        sentence.replace(QLatin1StringView("{T}"), m_theme);
        sentence.replace(QLatin1StringView("{U}"), m_second);
        // The replacement is drawn before replace() runs, so without this test a sentence lacking
        // the slot would still use up a draw and, for the tables below, a fresh entry. One draw
        // fills every occurrence of the slot.
        if (sentence.contains(QLatin1StringView("{V}")))
            sentence.replace(QLatin1StringView("{V}"), virtue());
        if (sentence.contains(QLatin1StringView("{W}")))
            sentence.replace(QLatin1StringView("{W}"), QString::fromUtf8(fresh(PhraseTables::people())));
        if (sentence.contains(QLatin1StringView("{D}")))
            sentence.replace(QLatin1StringView("{D}"), QString::fromUtf8(fresh(PhraseTables::deeds())));
        if (sentence.contains(QLatin1StringView("{S}")))
            sentence.replace(QLatin1StringView("{S}"), QString::fromUtf8(fresh(PhraseTables::sayings())));
        return sentence;
    }

    QString sentences(Table table, int count)
    {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list << sentence(table);
        return list.join(QLatin1Char(' '));
    }

    QString scene(Table setting, int count)
    {
        const QString scenery = sentences(setting, count);
        return scenery + QLatin1Char(' ') + sentence(PhraseTables::bridges());
    }

    QString reflection()
    {
        QStringList list;
        // With a single themed sentence the lower bound for musings rises to 1, so the paragraph
        // has at least two sentences.
        const int themed = m_random.between(1, 3);
        for (int i = 0; i < themed; ++i)
            list << sentence(PhraseTables::reflections());
        const int musings = m_random.between(themed == 1 ? 1 : 0, 2);
        for (int i = 0; i < musings; ++i) {
            // The position is drawn anew from the grown list, so a musing can land before, between
            // or after what is there. Inserting at size() appends.
            const int at = m_random.between(0, int(list.size()));
            list.insert(at, sentence(PhraseTables::musings()));
        }
        if (m_random.chance(30))
            list << sentence(PhraseTables::pairings());
        if (m_random.chance(25))
            list << sentence(PhraseTables::questions());
        return list.join(QLatin1Char(' '));
    }

    QString anecdote()
    {
        const QString story = sentence(PhraseTables::anecdotes());
        return story + QLatin1Char(' ') + sentences(PhraseTables::reflections(), m_random.between(1, 2));
    }

    QString petition()
    {
        QStringList list;
        // The address and the first request make one sentence: "Lord, teach us ...".
        const QString address = QString::fromUtf8(m_random.pick(PhraseTables::petitionOpenings()));
        // filled() keeps the request in the table's own case after the address. Taking it through
        // fresh() still marks it as used, so the requests that follow differ from it until the
        // table runs out.
        list << address + QLatin1Char(' ') + filled(fresh(PhraseTables::petitions()));
        const int more = m_random.between(1, 3);
        for (int i = 0; i < more; ++i)
            list << sentence(PhraseTables::petitions());
        return list.join(QLatin1Char(' '));
    }

private:
    // Draws until it finds an entry not yet used from this table. Entries are compared by pointer,
    // and the table by its start address, so tables must stay in place. Each entry needs its own
    // pointer: if two were the same, the used count could never reach the table size and the loop
    // would not end once the rest were spent.
    const char *fresh(Table table)
    {
        QSet<const char *> &used = m_used[table.data()];
        // With all entries used the record starts over, so the next draw may even repeat the
        // latest one.
        if (used.size() >= qsizetype(table.size()))
            used.clear();
        const char *chosen = nullptr;
        do {
            chosen = m_random.pick(table);
        } while (used.contains(chosen));
        used.insert(chosen);
        return chosen;
    }

    // Redraws until the word differs from both themes, so the table must hold at least one word
    // that is neither. Virtues are not recorded as used and may recur within a section.
    QString virtue()
    {
        QString chosen;
        do {
            chosen = QString::fromUtf8(m_random.pick(PhraseTables::virtues()));
        } while (chosen == m_theme || chosen == m_second);
        return chosen;
    }

    // Borrowed from BookComposer, so each section continues the stream where the previous one
    // stopped.
    SeededRandom &m_random;
    QString m_theme;
    QString m_second;
    QHash<const void *, QSet<const char *>> m_used;
};

class BookComposer
{
public:
    QList<SampleBook::Section> compose()
    {
        QList<SampleBook::Section> sections;
        QString previousTheme;
        for (int index = 0; index < SampleBook::sectionCount; ++index) {
            QString theme;
            // Neighbouring sections never share a main theme, and the second theme below always
            // differs from the main one.
            do {
                theme = pickTheme();
            } while (theme == previousTheme);
            previousTheme = theme;
            QString second;
            do {
                second = pickTheme();
            } while (second == theme);

            SampleBook::Section section;
            section.roman = RomanNumeral::fromNumber(index + 1);
            section.body = composeSection(index, theme, second);
            sections << section;
        }
        assignPages(sections);
        return sections;
    }

private:
    QString pickTheme()
    {
        // The six key themes are drawn three times as often as the others, so each runs through the book.
        const Table keys = PhraseTables::keyThemes();
        const Table others = PhraseTables::otherThemes();
        // Each key theme owns three consecutive slots and each other theme one. With six keys,
        // slots 0 to 17 are keys: slot 7 gives key 2, and slot 18 gives the first of the others.
        const int slot = m_random.below(int(keys.size() * 3 + others.size()));
        if (slot < int(keys.size() * 3))
            return QString::fromUtf8(keys[std::size_t(slot / 3)]);
        return QString::fromUtf8(others[std::size_t(slot) - keys.size() * 3]);
    }

    QString composeSection(int index, const QString &theme, const QString &second)
    {
        // A new Composer per section means sentences may recur in different sections, but not
        // within one before their table is spent.
        Composer composer(m_random, theme, second);
        if (indexIn(oneLineSections, index) >= 0)
            return composer.sentence(PhraseTables::aphorisms());
        if (indexIn(litanySections, index) >= 0)
            return litany(composer);
        if (index == longSection)
            return longMeditation(composer);
        return meditation(composer, index);
    }

    int proseTarget(int index)
    {
        // A short piece after each one-line saying lets a page begin two or three sections.
        if (indexIn(oneLineSections, index - 1) >= 0)
            return m_random.between(250, 450);
        // The roll gives 12% short, 55% medium, 28% long and 5% very long pieces. The result is a
        // minimum: meditation() adds whole paragraphs until it is reached.
        const int roll = m_random.below(100);
        if (roll < 12)
            return m_random.between(250, 600);
        if (roll < 67)
            return m_random.between(600, 2500);
        if (roll < 95)
            return m_random.between(2500, 5000);
        return m_random.between(5000, 8000);
    }

    QString meditation(Composer &composer, int index)
    {
        const int target = proseTarget(index);
        // One setting serves the whole section, so later scenery stays in the place where it
        // opened.
        const Table setting = m_random.pick(PhraseTables::settings());
        QStringList paragraphs;
        paragraphs << composer.scene(setting, target < 600 ? 1 : m_random.between(2, 3));

        // The story goes in as written, without slot filling, and counts towards the target
        // length.
        if (const int story = indexIn(accentedSections, index); story >= 0)
            paragraphs << QString::fromUtf8(PhraseTables::accentedStories()[std::size_t(story)]);

        while (length(paragraphs) < target) {
            const int roll = m_random.below(100);
            if (roll < 45) {
                paragraphs << composer.reflection();
            } else if (roll < 65) {
                paragraphs << composer.anecdote();
            } else if (roll < 80) {
                const QString scenery = composer.sentences(setting, m_random.between(1, 2));
                paragraphs << scenery + QLatin1Char(' ') + composer.sentence(PhraseTables::reflections());
            } else {
                paragraphs << composer.petition();
            }
        }

        // Done before the closing is added, so the rare sentence joins the body text and not a
        // separate closing paragraph.
        addRareWords(paragraphs, index);
        const QString closing = composer.sentence(PhraseTables::closings());
        // A short piece carries its closing in its last paragraph instead of giving it one of its
        // own.
        if (target < 600)
            paragraphs.last() += QLatin1Char(' ') + closing;
        else
            paragraphs << closing;
        return paragraphs.join(paragraphBreak);
    }

    void addRareWords(QStringList &paragraphs, int index)
    {
        for (const RarePlacement &placement : rarePlacements) {
            const int occurrence = indexIn(placement.sections, index);
            if (occurrence < 0)
                continue;
            const PhraseTables::RareWord &rare = PhraseTables::rareWords()[std::size_t(placement.word)];
            // Prefers the second paragraph and falls back to the first when the opening scene
            // alone met the target. The list must not be empty. The sentence is added unfilled, so
            // it cannot use slots.
            const qsizetype at = std::min<qsizetype>(1, paragraphs.size() - 1);
            paragraphs[at] += QLatin1Char(' ') + QString::fromUtf8(rare.sentences[std::size_t(occurrence)]);
        }
    }

    QString litany(Composer &composer)
    {
        QStringList lines;
        // Decided once, so the first group is either all thanks or all needs.
        const bool thanks = m_random.chance(50);
        const int count = m_random.between(4, 6);
        for (int i = 0; i < count; ++i)
            lines << composer.sentence(thanks ? PhraseTables::thanksgivings() : PhraseTables::litanyNeeds());
        // Joining an empty entry leaves a blank line between the two groups.
        lines << QString();
        const int people = m_random.between(2, 3);
        for (int i = 0; i < people; ++i)
            lines << composer.sentence(PhraseTables::litanyPeople());
        lines << QStringLiteral("Amen.");
        return lines.join(lineEnd);
    }

    // One year in one place, walked through every setting and every theme in turn.
    QString longMeditation(Composer &composer)
    {
        QStringList themes;
        for (const char *theme : PhraseTables::keyThemes())
            themes << QString::fromUtf8(theme);
        for (const char *theme : PhraseTables::otherThemes())
            themes << QString::fromUtf8(theme);
        const auto settings = PhraseTables::settings();

        QStringList paragraphs;
        paragraphs << QString::fromUtf8(PhraseTables::longOpening()[0]);
        // Themes, settings and transitions each wrap at their own table size, so their pairings
        // shift as the steps go on. Anecdotes come at steps 1, 4, 7 and petitions at 3, 7, 11, so
        // step 7 has both.
        for (int step = 0; length(paragraphs) < longTarget; ++step) {
            composer.setTheme(themes.at(step % themes.size()));
            const Table setting = settings[std::size_t(step) % settings.size()];
            const Table transitions = PhraseTables::longTransitions();
            paragraphs << QString::fromUtf8(transitions[std::size_t(step) % transitions.size()]) + QLatin1Char(' ') +
                              composer.scene(setting, 2);
            paragraphs << composer.reflection();
            if (step % 3 == 1)
                paragraphs << composer.anecdote();
            if (step % 4 == 3)
                paragraphs << composer.petition();
        }
        paragraphs << composer.sentence(PhraseTables::closings());
        return paragraphs.join(paragraphBreak);
    }

    // Adds a break after each paragraph, the last included: paragraphs of 100 and 200 characters
    // count as 304, though joined they take 302.
    static int length(const QStringList &paragraphs)
    {
        qsizetype total = 0;
        for (const QString &paragraph : paragraphs)
            total += paragraph.size() + paragraphBreak.size();
        return int(total);
    }

    // Pages follow the running length of the text, so long sections span pages and short ones share.
    static void assignPages(QList<SampleBook::Section> &sections)
    {
        // Each offset is where a section starts. Scaling divides by the last one, so there must be
        // at least two sections and a page range wider than two. For pages 1 to 100 and a last
        // offset of 48500, a page holds 500: a section at 1300 falls on page 3, the last on page
        // 98.
        QList<qint64> offsets;
        qint64 offset = 0;
        for (const SampleBook::Section &section : sections) {
            offsets << offset;
            offset += section.body.size() + headingAllowance;
        }
        // The last section begins a couple of pages before the end, leaving room for its own text.
        const double perPage = double(offsets.constLast()) / double(SampleBook::lastPage - SampleBook::firstPage - 2);
        for (qsizetype i = 0; i < sections.size(); ++i)
            sections[i].page = SampleBook::firstPage + int(std::floor(double(offsets.at(i)) / perPage));
    }

    // Seeded once per BookComposer, so a second compose() on the same object would continue the
    // stream and give another book.
    SeededRandom m_random{bookSeed};
};
}

QList<SampleBook::Section> SampleBook::sections()
{
    // A fresh composer on each call makes every call return the same sections.
    return BookComposer().compose();
}

QString SampleBook::sourceText()
{
    QString text;
    // The count in this heading is typed by hand and does not follow sectionCount.
    text += QStringLiteral("# The sample book of Lumivane: 184 meditations written for this project.\n"
                           "# Generated by tools/samplebook from phrase tables with a fixed seed; to make it\n"
                           "# again: cmake --build BUILD --target samplebook-source\n"
                           "# Build a book file from it with: makebook velluna.txt velluna.mdb\n"
                           "== title Lumivane: Study Tool\n");
    for (const Section &section : sections()) {
        text += QStringLiteral("\n== %1 %2\n").arg(section.roman).arg(section.page);
        // replace() edits in place, so it works on a copy and the section keeps its CRLF.
        text += QString(section.body).replace(lineEnd, QStringLiteral("\n"));
        text += QLatin1Char('\n');
    }
    return text;
}
