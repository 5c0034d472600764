/*
 * Runs the makebook command line. main works out which kind of application the arguments call for,
 * parses the options, lets at most one command through and hands the two paths to that command's
 * function. The functions that write OUT check the paths before the work starts, leave the work to
 * the book, import and notes classes, and return the exit status that main passes on. Those that
 * make a book end with sayWritten, which reads the new file back.
 */
#include "booksource.h"
#include "booksourcewriter.h"
#include "bookwriter.h"
#include "import/accessconversion.h"
#include "import/accessfile.h"
#include "newbook/bookimport.h"
#include "notes/notesexchange.h"
#include "notes/notesexport.h"
#include "store/bookfacts.h"
#include "store/bookfield.h"
#include "store/bookoutline.h"
#include "store/recordcursor.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

#include <limits>
#include <memory>
#include <optional>

namespace {
// Printed by --help. main converts it with fromLatin1, so it has to stay plain ASCII: a UTF-8 dash
// in here would come out as three wrong characters.
const char *description =
    "Builds a book database from a plain-text book source (UTF-8), converts an Access book of the\n"
    "earlier Windows edition, or writes a book back as a source.\n"
    "\n"
    "  makebook SOURCE.txt OUT.mdb                build a book from a book source\n"
    "  makebook --from-access OLD.mdb NEW.mdb     convert an Access (Jet) book, notes included\n"
    "  makebook --from-epub IN.epub OUT.mdb       make a book from an EPUB (2 or 3)\n"
    "  makebook --from-markdown IN.md OUT.mdb     make a book from a Markdown file\n"
    "  makebook --from-text IN.txt OUT.mdb        make a book from a plain text (UTF-8)\n"
    "  makebook --to-text BOOK.mdb OUT.txt        write a book back as a source, notes included\n"
    "  makebook --export-notes BOOK.mdb OUT.md    write the book's notes as a Markdown notes file\n"
    "                                             (.txt plain text; .html, .odt, .pdf a document)\n"
    "  makebook --import-notes BOOK.mdb IN.md     merge a notes file into the book's notes\n"
    "\n"
    "OUT is never written over unless --force is given; then the new file replaces it in one step, once it\n"
    "is complete. An existing OUT without --force ends makebook with exit status 2.\n"
    "\n"
    "The book source:\n"
    "  == NUMERAL PAGE [id=ID]  starts a section. NUMERAL is a Roman numeral in capitals (I to\n"
    "      MMMCMXCIX), '-' for a section without one, or other text in double quotes (a doubled\n"
    "      quote inside stands for one). PAGE is the book page it begins on, from 1, never going\n"
    "      back. Without id=ID a section takes the ID after the one before it (the first takes 1);\n"
    "      IDs go up through the book, from 1 to 32767.\n"
    "  The lines after a header are the section's body: blank lines inside it separate paragraphs,\n"
    "      blank lines at its start and end are dropped.\n"
    "  == title TEXT  before the first header: the book's title (else the book is named after its file).\n"
    "  == note   starts the section's note, after its body; a section without one has no note.\n"
    "  == body null, == note null   a body or note that holds nothing at all, not even empty text.\n"
    "  A body or note line that starts with \\ is taken without it: \\== for a line that starts\n"
    "      with ==, \\ alone for an empty line kept at the start or end, \\\\ for one backslash.\n"
    "  Before the first header only blank lines and comment lines starting with '#' may stand.\n"
    "  The source is UTF-8 text: a line that is not valid UTF-8 or holds a NUL byte is refused.\n"
    "\n"
    "Every fault in a source is reported as SOURCE:LINE: message. On any fault OUT is left as it was.\n"
    "A book that is written is told in one line: Wrote N sections on pages A-B to OUT.\n"
    "\n"
    "--import-notes gives a section without a note the imported one, leaves a note that holds the imported\n"
    "text as it is, and keeps both texts of a different note, split by a line '----- imported'. It never\n"
    "writes to a book a running reader has open, changes the book in one step, and prints one line: how\n"
    "many notes were added, already there, joined and skipped. Skipped headings are named as IN:LINE.";

constexpr int exitFailed = 1;
// A status of its own lets a script tell an OUT that is merely in the way from a real failure. The
// help text promises the 2, so both change together.
constexpr int exitOutExists = 2;

// Gives back the exit status, so a caller can report and leave in one statement.
int fail(const QString &message)
{
    QTextStream(stderr) << "makebook: " << message << Qt::endl;
    return exitFailed;
}

// A book holds the reader's notes, so an OUT that is there is replaced only when the user says so. A link
// that points nowhere is a name in use all the same. Gives the exit code when OUT may not be written.
std::optional<int> refusedOut(const QString &outPath, bool force)
{
    const QFileInfo out(outPath);
    // Asked before force is looked at: --force can replace a file but not a folder, so this ends
    // with 1 even when the flag is set.
    if (out.isDir())
        return fail(QStringLiteral("%1 is a folder").arg(outPath));
    // exists() follows a link and is false when its target is gone, so isSymLink() has to be asked
    // as well.
    if (!force && (out.exists() || out.isSymLink())) {
        QTextStream(stderr) << outPath << " exists; use --force to replace it" << Qt::endl;
        return exitOutExists;
    }
    return std::nullopt;
}

bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    return first.exists() && second.exists() && first.canonicalFilePath() == second.canonicalFilePath();
}

// What a source that is no book source at all is, in words; nothing for text. A book file given as the
// source by mistake would otherwise be answered with a fault on every one of its lines.
std::optional<QString> notASource(const QByteArray &text)
{
    // QByteArrayLiteral takes its length from the array, so the NUL at the end is part of the 16
    // bytes compared.
    if (text.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return QStringLiteral("a book file, not a book source; makebook --to-text writes a book out as a source");
    // Both marks begin with a NUL byte. As plain C strings they would be empty, and startsWith()
    // is true of an empty string for any text.
    if (text.startsWith(QByteArrayLiteral("\x00\x01\x00\x00Standard Jet DB"))
        || text.startsWith(QByteArrayLiteral("\x00\x01\x00\x00Standard ACE DB")))
        return QStringLiteral("an Access book, not a book source; makebook --from-access converts it");
    // A text may hold a stray control character, which its line is then refused for; a file of them is no text.
    const QByteArray head = text.left(8192);
    qsizetype controls = 0;
    for (const char c : head) {
        // Where char is signed, the bytes of an accented UTF-8 letter are negative and would pass
        // for control characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f')
            ++controls;
    }
    // Both limits have to be passed: more than 16 controls, and more than one byte in twenty. In
    // 300 bytes 17 are enough (340 > 300), while a full head of 8192 takes 410 (8200 > 8192). An
    // empty file passes neither and goes on to the parser.
    if (controls > 16 && controls * 20 > head.size())
        return QStringLiteral("not a text file: it holds binary data");
    return std::nullopt;
}

// "Wrote 184 sections on pages 3–339 to OUT": what the new book holds, read back from it. The book, whole
// now, is checked as the reader checks a book new to it, so that this user's reader opens it as one known,
// its sections with it.
void sayWritten(const QString &outPath)
{
    RecordCursor cursor;
    cursor.setDatabaseName(outPath);
    BookOutline outline;
    // Leaves without a word when the book cannot be read back: it is already written, and the
    // callers return 0 whether or not the line is printed. refresh() has to stay in front of
    // readOutline().
    if (!cursor.refresh() || !cursor.readOutline(outline))
        return;
    cursor.settleBookCheck();
    QTextStream out(stdout);
    out << "Wrote " << outline.sectionCount() << (outline.sectionCount() == 1 ? " section" : " sections");
    if (outline.firstPage && outline.lastPage) {
        // A book that stays on one page says 'on page 7', not 'on pages 7–7'. The dash goes
        // through QStringLiteral because QTextStream reads a plain char string as Latin-1.
        if (*outline.firstPage == *outline.lastPage)
            out << " on page " << *outline.firstPage;
        else
            out << " on pages " << *outline.firstPage << QStringLiteral("\u2013") << *outline.lastPage;
    }
    out << " to " << outPath << Qt::endl;
}

// Goes from the file's bytes to a parsed BookSource to BookWriter. The whole source is held in
// memory, and everything that can be refused is asked before OUT is written.
int buildFromText(const QString &sourcePath, const QString &outPath, bool force)
{
    QFile sourceFile(sourcePath);
    if (!sourceFile.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(sourcePath, sourceFile.errorString()));
    const QByteArray text = sourceFile.readAll();
    sourceFile.close();
    if (const std::optional<QString> what = notASource(text))
        return fail(QStringLiteral("%1 is %2").arg(sourcePath, *what));
    if (sameFile(sourcePath, outPath))
        return fail(QStringLiteral("%1 would overwrite the source").arg(outPath));
    if (const std::optional<int> refused = refusedOut(outPath, force))
        return *refused;

    const BookSource source = BookSource::parse(text);
    // Prints every fault the parser lists, not just the first, and returns before anything has
    // touched OUT.
    if (!source.isValid()) {
        QTextStream err(stderr);
        for (const SourceError &error : source.errors())
            err << sourcePath << ':' << error.line << ": " << error.message << '\n';
        return exitFailed;
    }
    if (const StoreResult written = BookWriter::write(outPath, source.sections(), source.title()); !written)
        return fail(written.message());
    sayWritten(outPath);
    return 0;
}

// An EPUB's headings h1 to h3, a Markdown file's '#' to '###' and a text's heading lines start sections;
// a text without headings is grouped into sections of about 1,800 characters.
int importFrom(BookImport::Kind kind, const QString &inPath, const QString &outPath, bool force)
{
    // Asked before refusedOut(): for an OUT that is the input, that check would advise --force,
    // and with --force would let it through to be replaced.
    if (sameFile(inPath, outPath))
        return fail(QStringLiteral("%1 would overwrite the file it is made from").arg(outPath));
    if (const std::optional<int> refused = refusedOut(outPath, force))
        return *refused;
    QStringList notices;
    if (const ImportOutcome made = BookImport::make(kind, inPath, outPath, &notices); !made)
        return fail(made.result.message());
    QTextStream out(stdout);
    // Qt::endl flushes each notice, so all of them are out before sayWritten() prints through a
    // stream of its own. as_const keeps the loop from detaching the list.
    for (const QString &notice : std::as_const(notices))
        out << notice << Qt::endl;
    sayWritten(outPath);
    return 0;
}

int convertFromAccess(const QString &accessPath, const QString &outPath, bool force)
{
    // Opened only to learn whether it can be read, so that a missing or locked file is reported
    // with the system's reason and not as 'not a Microsoft Access file'.
    QFile access(accessPath);
    if (!access.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(accessPath, access.errorString()));
    access.close();
    if (!AccessFile::isAccess(accessPath))
        return fail(QStringLiteral("%1 is not a Microsoft Access file").arg(accessPath));
    // Over the Access file itself the conversion says why it never can be.
    if (!sameFile(accessPath, outPath)) {
        // Left out when OUT is the input, or the user would be told to add --force to something
        // that cannot work.
        if (const std::optional<int> refused = refusedOut(outPath, force))
            return *refused;
    }
    if (const StoreResult converted = AccessConversion(accessPath).convertTo(outPath); !converted)
        return fail(converted.message());
    sayWritten(outPath);
    return 0;
}

// Every section in book order, through the same cursor the reader reads with, and the title the book holds.
StoreResult readBook(const QString &path, QList<SourceSection> *sections, QString *title)
{
    // Sections are appended during the walk, so after a failure the list may hold part of the
    // book. A caller uses it only on success.
    RecordCursor cursor;
    cursor.setDatabaseName(path);
    // Has to succeed before anything else is asked of the cursor: the title is read over its
    // connection, the sections from its current record.
    if (StoreResult opened = cursor.refresh(); !opened)
        return opened;
    *title = BookFacts::storedTitle(cursor.connection());
    while (cursor.hasCurrentRecord()) {
        const qint64 id = cursor.field(BookField::Id).toLongLong();
        const qint64 page = cursor.field(BookField::Page).toLongLong();
        // SourceSection takes the page as an int. Without this check a stored 4294967297 would be
        // cut down to 1 and written out as a real page.
        if (page < std::numeric_limits<int>::min() || page > std::numeric_limits<int>::max())
            return StoreResult::failure(QStringLiteral("the section with ID %1 has the page %2, beyond any book").arg(id).arg(page));
        sections->append({0, id, cursor.field(BookField::Roman), int(page), cursor.field(BookField::Body),
                          cursor.field(BookField::Note)});
        // A step that fails ends the walk with its error, so a book that breaks off half way is
        // not taken for a short one.
        if (StoreResult moved = cursor.moveNext(); !moved)
            return moved;
    }
    return {};
}

// Reads the book, turns it into text and only then opens OUT, so a failure in the first two steps
// leaves an existing OUT untouched.
int exportToText(const QString &bookPath, const QString &outPath, bool force)
{
    if (AccessFile::isAccess(bookPath))
        return fail(QStringLiteral("%1 is a Microsoft Access file; convert it first with makebook --from-access")
                        .arg(bookPath));
    if (sameFile(bookPath, outPath))
        return fail(QStringLiteral("%1 would overwrite the book").arg(outPath));
    if (const std::optional<int> refused = refusedOut(outPath, force))
        return *refused;
    QList<SourceSection> sections;
    QString title;
    if (const StoreResult read = readBook(bookPath, &sections, &title); !read)
        return fail(read.message());
    QByteArray text;
    if (const StoreResult written = BookSourceWriter::write(sections, &text, title); !written)
        return fail(QStringLiteral("cannot write %1: %2").arg(outPath, written.message()));
    // QSaveFile collects the bytes in a temporary file and puts it in OUT's place at commit(). The
    // || chain stops at the first step that fails, so commit() runs only after the full text was
    // taken; leaving without it drops the temporary file.
    QSaveFile out(outPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(outPath, out.errorString()));
    return 0;
}

// The form of the notes file follows from OUT's name. For HTML, ODT and PDF this relies on main
// having made a QGuiApplication beforehand.
int exportNotes(const QString &bookPath, const QString &outPath, bool force)
{
    if (sameFile(bookPath, outPath))
        return fail(QStringLiteral("%1 would overwrite the book").arg(outPath));
    if (const std::optional<int> refused = refusedOut(outPath, force))
        return *refused;
    if (const StoreResult exported = NotesExchange::exportNotes(bookPath, outPath); !exported)
        return fail(exported.message());
    return 0;
}

// Takes no force flag and skips refusedOut(), because the book is meant to exist and to be
// changed. The second path, OUT for the other commands, is the file read here.
int importNotes(const QString &bookPath, const QString &inPath)
{
    MergePlan plan;
    if (const StoreResult imported = NotesExchange::importNotes(bookPath, inPath, plan); !imported)
        return fail(imported.message());
    // Skipped headings do not make the run fail: they go to stderr, the summary to stdout, and the
    // status stays 0.
    QTextStream err(stderr);
    for (const NotesIssue &skipped : plan.skippedHeadings)
        err << inPath << ':' << skipped.line << ": skipped: " << skipped.message << '\n';
    QTextStream(stdout) << NotesMerge::summary(plan) << Qt::endl;
    return 0;
}
}

// The document forms of --export-notes (HTML, ODT, PDF) lay out text with fonts, which only a
// QGuiApplication has; makebook shows no window, so it is given no screen.
bool exportsDocument(int argc, char *argv[])
{
    // Looks at argv by hand, because the parser's process() in main needs the application whose
    // kind is being decided here.
    bool exporting = false;
    for (int i = 1; i < argc; ++i)
        exporting = exporting || qstrcmp(argv[i], "--export-notes") == 0;
    // exporting is tested first: it can be true only when argc is 2 or more, so argv[argc - 1] is
    // then an argument and not the program's name.
    return exporting && NotesExport::isDocument(NotesExport::formatOf(QString::fromLocal8Bit(argv[argc - 1])));
}

int main(int argc, char *argv[])
{
    std::unique_ptr<QCoreApplication> application;
    if (exportsDocument(argc, argv)) {
        // Has to be set before the QGuiApplication is built, as its constructor loads the platform
        // plugin. On a machine without a display it could otherwise fail to start.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication &app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("makebook"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(description));
    parser.addHelpOption();
    const QCommandLineOption fromAccess(QStringLiteral("from-access"),
                                        QStringLiteral("SOURCE is an Access book (.mdb) to convert into the book OUT."));
    const QCommandLineOption toText(QStringLiteral("to-text"),
                                    QStringLiteral("SOURCE is a book to write back as the book source OUT."));
    const QCommandLineOption force(QStringLiteral("force"),
                                   QStringLiteral("Replace OUT when it exists, once the new file is complete."));
    const QCommandLineOption exportNotesOption(QStringLiteral("export-notes"),
                                               QStringLiteral("SOURCE is a book whose notes go to the notes file OUT."));
    const QCommandLineOption importNotesOption(QStringLiteral("import-notes"),
                                               QStringLiteral("SOURCE is a book that takes in the notes file OUT."));
    const QCommandLineOption fromEpub(QStringLiteral("from-epub"),
                                      QStringLiteral("SOURCE is an EPUB (2 or 3) to make into the book OUT."));
    const QCommandLineOption fromMarkdown(QStringLiteral("from-markdown"),
                                          QStringLiteral("SOURCE is a Markdown file to make into the book OUT."));
    const QCommandLineOption fromText(QStringLiteral("from-text"),
                                      QStringLiteral("SOURCE is a plain text (UTF-8) to make into the book OUT."));
    parser.addOption(fromAccess);
    parser.addOption(fromEpub);
    parser.addOption(fromMarkdown);
    parser.addOption(fromText);
    parser.addOption(toText);
    parser.addOption(exportNotesOption);
    parser.addOption(importNotesOption);
    parser.addOption(force);
    // These two entries only feed the help text. The parser does not hold the user to them, so the
    // count is checked further down.
    parser.addPositionalArgument(QStringLiteral("SOURCE"),
                                 QStringLiteral("The book source (UTF-8 text); the Access book with --from-access; the file "
                                                "to make a book from with --from-epub, --from-markdown or --from-text; "
                                                "the book with --to-text, --export-notes or --import-notes."));
    parser.addPositionalArgument(QStringLiteral("OUT"),
                                 QStringLiteral("The book to write (e.g. velluna.mdb); the book source with --to-text; "
                                                "the notes file with --export-notes or --import-notes."));
    // Does not return for --help or an unknown option: it prints its text and ends the program
    // itself.
    parser.process(app);

    // This pair has a message of its own, so the test must stay ahead of the count below, which
    // would catch it too.
    if (parser.isSet(fromAccess) && parser.isSet(toText))
        return fail(QStringLiteral("--from-access and --to-text cannot be used together"));
    int commands = 0;
    // Counts how many of the seven commands are given; none at all is allowed and means a build
    // from a book source. A new command has to be added to this list as well as to the chain of
    // ifs below.
    for (const QCommandLineOption *command :
         {&fromAccess, &fromEpub, &fromMarkdown, &fromText, &toText, &exportNotesOption, &importNotesOption})
        commands += int(parser.isSet(*command));
    if (commands > 1)
        return fail(QStringLiteral("only one of --from-access, --from-epub, --from-markdown, --from-text, --to-text, "
                                   "--export-notes and --import-notes may be given"));
    const QStringList arguments = parser.positionalArguments();
    // Guards each at(0) and at(1) below, which demand that the index exists.
    if (arguments.size() != 2)
        return fail(QStringLiteral("expected SOURCE and OUT; see makebook --help"));
    const bool replace = parser.isSet(force);
    if (parser.isSet(fromAccess))
        return convertFromAccess(arguments.at(0), arguments.at(1), replace);
    if (parser.isSet(fromEpub))
        return importFrom(BookImport::Kind::Epub, arguments.at(0), arguments.at(1), replace);
    if (parser.isSet(fromMarkdown))
        return importFrom(BookImport::Kind::Markdown, arguments.at(0), arguments.at(1), replace);
    if (parser.isSet(fromText))
        return importFrom(BookImport::Kind::Text, arguments.at(0), arguments.at(1), replace);
    if (parser.isSet(toText))
        return exportToText(arguments.at(0), arguments.at(1), replace);
    if (parser.isSet(exportNotesOption))
        return exportNotes(arguments.at(0), arguments.at(1), replace);
    if (parser.isSet(importNotesOption))
        return importNotes(arguments.at(0), arguments.at(1));
    return buildFromText(arguments.at(0), arguments.at(1), replace);
}
