/*
 * Works out what importing a notes file would do to a book, without writing to it. plan settles
 * the sections' notes and returns a fresh MergePlan; planHighlights then completes that plan with
 * the highlights, and summary puts the counts into words. Both planning steps find a heading's
 * section by numeral and page together, and report a heading that fits no section or several
 * instead of choosing one. Notes are compared part by part through partsOf, which is what keeps a
 * repeated import from adding the same text again.
 */
#include "notes/notesmerge.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace NotesMerge {

namespace {

// A part as it stands in the note (CR LF between its lines), and the form parts are compared in.
struct Part
{
    // Keeps its blanks and blank lines, because this is the form that joined writes into a note.
    QString text;
    // LF between lines and trimmed at both ends: "a", CR LF, "b " and "a", LF, "b" compare equal.
    QString compared;
};

// Splits a note at the lines that equal the separator exactly; one with a blank after it is
// ordinary text. Parts of nothing but blanks are dropped, so an empty note gives no parts. The
// lines "a", "----- imported", "b" give two, "a" and "b".
std::vector<Part> partsOf(const QString &note)
{
    // CR LF has to stand first among the choices, or it would count as two breaks with an empty
    // line between them.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QString separator = QLatin1String(importedLine);
    std::vector<Part> parts;
    QStringList lines;
    const auto close = [&] {
        Part part{lines.join(QStringLiteral("\r\n")), lines.join(QLatin1Char('\n')).trimmed()};
        if (!part.compared.isEmpty())
            parts.push_back(std::move(part));
        lines.clear();
    };
    for (const QString &line : note.split(lineBreak)) {
        if (line == separator)
            close();
        else
            lines.append(line);
    }
    // The last part has no separator after it to close it.
    close();
    return parts;
}

bool among(const std::vector<Part> &parts, const Part &wanted)
{
    return std::any_of(parts.begin(), parts.end(), [&wanted](const Part &part) { return part.compared == wanted.compared; });
}

using Key = QPair<QString, qint64>;

} // namespace

// Neither the order of the parts nor how often one occurs matters. An imported text without parts
// is held by any note.
bool holds(const QString &stored, const QString &imported)
{
    const std::vector<Part> own = partsOf(stored);
    for (const Part &part : partsOf(imported)) {
        if (!among(own, part))
            return false;
    }
    return true;
}

// Leaves the stored text as it is and only appends. With "a" stored and the parts "a" and "b"
// imported, the result is "a", the separator line, "b". The callers here use it only when the
// stored note is more than blanks.
QString joined(const QString &stored, const QString &imported)
{
    std::vector<Part> own = partsOf(stored);
    QString text = stored;
    for (Part &part : partsOf(imported)) {
        if (among(own, part))
            continue;
        // The separator must have a line to itself, or partsOf would not find it at the next
        // import.
        if (!text.endsWith(QLatin1Char('\n')) && !text.endsWith(QLatin1Char('\r')))
            text += QStringLiteral("\r\n");
        text += QLatin1String(importedLine) + QStringLiteral("\r\n") + part.text;
        own.push_back(std::move(part)); // a part the file holds twice goes in once
    }
    return text;
}

MergePlan plan(const std::vector<NoteRecord> &book, const NotesDocument &document)
{
    MergePlan result;
    result.skippedHeadings = document.skipped;
    // Sections can share a numeral and page, so each key keeps all their places in the book; more
    // than one means the heading is ambiguous.
    QHash<Key, std::vector<std::size_t>> sections;
    for (std::size_t i = 0; i < book.size(); ++i)
        sections[Key(NotesMarkdown::numeralOf(book[i].roman), book[i].page)].push_back(i);

    // Later headings see what earlier ones wrote: the same section twice in a file merges twice.
    std::vector<QVariant> notes;
    notes.reserve(book.size());
    for (const NoteRecord &record : book)
        notes.push_back(record.note);

    for (const ImportedNote &note : document.notes) {
        const auto found = sections.constFind(Key(note.numeral, note.page));
        const QString heading = QStringLiteral("Section %1, page %2").arg(note.numeral, QString::number(note.page));
        if (found == sections.constEnd()) {
            result.skippedHeadings.push_back({note.line, QStringLiteral("the book has no %1").arg(heading)});
            continue;
        }
        if (found->size() > 1) {
            result.skippedHeadings.push_back(
                {note.line, QStringLiteral("%1 sections of the book are %2; which one is meant cannot be told")
                                .arg(found->size())
                                .arg(heading)});
            continue;
        }
        // Also true of a text made up of blanks and separator lines, which would otherwise count
        // as held already.
        if (partsOf(note.text).empty()) {
            result.skippedHeadings.push_back({note.line, QStringLiteral("no note stands under %1").arg(heading)});
            continue;
        }
        QVariant &current = notes[found->front()];
        // Only blanks give way: even a note of one letter is the reader's, and is kept beside the import.
        if (!current.isValid() || current.toString().trimmed().isEmpty()) {
            // Counts go by heading, changes by section: an empty section headed twice in the file,
            // with "a" and then "b", counts one added and one joined, but gives one change.
            current = note.text;
            ++result.added;
        } else if (holds(current.toString(), note.text)) {
            ++result.alreadyThere;
        } else {
            current = joined(current.toString(), note.text);
            ++result.joined;
        }
    }

    // Start is compared with end, so a section that ends as it began is not written. Validity is
    // compared too, since a missing note and an empty one both read as an empty string.
    for (std::size_t i = 0; i < book.size(); ++i) {
        const QVariant &before = book[i].note;
        if (notes[i].isValid() != before.isValid() || notes[i].toString() != before.toString())
            result.changes.push_back({book[i].id, before, notes[i]});
    }
    std::stable_sort(result.skippedHeadings.begin(), result.skippedHeadings.end(),
                     [](const NotesIssue &a, const NotesIssue &b) { return a.line < b.line; });
    result.skipped = int(result.skippedHeadings.size());
    return result;
}

// Expects the plan that plan returned, with its highlight counts still at zero. Each highlight is
// placed in the book, then matched with one the book holds or added as new.
void planHighlights(MergePlan &plan, const std::vector<NoteRecord> &book, const std::vector<HighlightRecord> &stored,
                    const NotesDocument &document)
{
    plan.hasHighlights = !document.highlights.empty();
    QHash<Key, std::vector<std::size_t>> sections;
    for (std::size_t i = 0; i < book.size(); ++i)
        sections[Key(NotesMarkdown::numeralOf(book[i].roman), book[i].page)].push_back(i);
    // What the book holds, and what this file has added so far: a passage listed twice goes in once.
    std::vector<const HighlightRecord *> held;
    for (const HighlightRecord &record : stored)
        held.push_back(&record);
    // Runs alongside held: set once a highlight of the book has answered for one of the file's.
    std::vector<bool> matched(held.size(), false);
    // The book's highlights by their first piece's section and words: a file of thousands is matched
    // without comparing each with every one.
    QHash<QPair<qint64, QString>, std::vector<std::size_t>> byFirstPiece;
    for (std::size_t i = 0; i < held.size(); ++i) {
        if (!held[i]->pieces.empty())
            byFirstPiece[{held[i]->pieces.front().span.sectionId, held[i]->pieces.front().quote}].push_back(i);
    }
    // Positions are not compared, so a passage that has moved within its section is still the same
    // one. The number and order of pieces must agree.
    const auto samePassage = [](const HighlightRecord &a, const HighlightRecord &b) {
        return std::equal(a.pieces.begin(), a.pieces.end(), b.pieces.begin(), b.pieces.end(),
                          [](const HighlightPiece &x, const HighlightPiece &y) {
                              return x.span.sectionId == y.span.sectionId && x.quote == y.quote;
                          });
    };
    std::vector<HighlightRecord> added;
    for (const ImportedHighlight &imported : document.highlights) {
        const QString heading = QStringLiteral("Section %1, page %2").arg(imported.numeral, QString::number(imported.page));
        const auto found = sections.constFind(Key(imported.numeral, imported.page));
        if (found == sections.constEnd() || found->size() != 1) {
            plan.skippedHeadings.push_back(
                {imported.line, found == sections.constEnd()
                                    ? QStringLiteral("the book has no %1 for the highlight").arg(heading)
                                    : QStringLiteral("%1 sections of the book are %2; which one the highlight is in "
                                                     "cannot be told")
                                          .arg(found->size())
                                          .arg(heading)});
            continue;
        }
        HighlightRecord record;
        record.colour = imported.colour;
        record.note = imported.note;
        record.made = imported.made;
        record.changed = imported.changed;
        bool placed = true;
        for (const ImportedHighlight::Piece &piece : imported.pieces) {
            // Counts on from the heading's section, so `book` must be in book order: a heading at
            // index 4 and a piece 2 sections after it give book[6].
            const std::size_t at = found->front() + std::size_t(piece.sectionsAfter);
            if (at >= book.size()) {
                placed = false;
                break;
            }
            record.pieces.push_back({{book[at].id, piece.start, piece.end}, piece.quote, piece.found});
        }
        // One piece that cannot be placed leaves out the whole highlight, as part of a passage
        // would no longer be what the reader marked.
        if (!placed) {
            plan.skippedHeadings.push_back({imported.line, QStringLiteral("the highlight under %1 reaches past the "
                                                                          "book's last section")
                                                               .arg(heading)});
            continue;
        }
        // Each highlight of the book answers for one of the file's: the reader may mark the same words
        // twice. One of the same colour and place answers first.
        std::size_t match = held.size();
        const std::vector<std::size_t> candidates =
            byFirstPiece.value({record.pieces.front().span.sectionId, record.pieces.front().quote});
        // The first pass takes only the same colour and place, the second any free one. If the
        // book marks the same words in colours 0 and 2, a file's highlight of colour 2 at that
        // place takes the second and leaves the first free.
        for (int pass = 0; pass < 2 && match == held.size(); ++pass) {
            for (const std::size_t i : candidates) {
                if (match != held.size())
                    break;
                const bool exact = held[i]->colour == record.colour && held[i]->pieces.front().span == record.pieces.front().span;
                if (!matched[i] && samePassage(*held[i], record) && (pass == 1 || exact))
                    match = i;
            }
        }
        if (match < held.size()) {
            matched[match] = true;
            ++plan.highlightsAlreadyThere;
            // The book's colour stays, whatever the file says; only the note can grow.
            const HighlightRecord &own = *held[match];
            const QString note = imported.note.toString();
            if (!note.trimmed().isEmpty() && !holds(own.note.toString(), note)) {
                // A passage's note keeps LF line ends, as its window writes them.
                const QVariant joinedNote = own.note.toString().trimmed().isEmpty()
                                                ? QVariant(note)
                                                : QVariant(joined(own.note.toString(), note).replace(QLatin1String("\r\n"), QLatin1String("\n")));
                plan.passageNotes.push_back({own.id, own.colour, joinedNote});
            }
        } else {
            added.push_back(record);
            ++plan.highlightsAdded;
        }
    }
    // Replaces the list, where the skipped headings above are added to those from plan.
    plan.newHighlights = std::move(added);
    std::stable_sort(plan.skippedHeadings.begin(), plan.skippedHeadings.end(),
                     [](const NotesIssue &a, const NotesIssue &b) { return a.line < b.line; });
    // Counted again over the whole list, so that headings of notes and of highlights are both in
    // it.
    plan.skipped = int(plan.skippedHeadings.size());
}

// The skipped figure in the first half includes highlights that could not be placed.
QString summary(const MergePlan &plan)
{
    QString line = QStringLiteral("%1 added, %2 already there, %3 joined, %4 skipped")
                       .arg(plan.added)
                       .arg(plan.alreadyThere)
                       .arg(plan.joined)
                       .arg(plan.skipped);
    if (plan.hasHighlights)
        line += QStringLiteral("; highlights: %1 added, %2 already there").arg(plan.highlightsAdded).arg(plan.highlightsAlreadyThere);
    return line;
}

} // namespace NotesMerge
