/*
 * Reaches FTS5's built-in tokenizers through the extension's C interface and runs them on any
 * text, without a table. The static maker finds the interface on a connection, creates one
 * tokenizer and hands it to the object, which keeps it until destroyed. Both ways of reading words
 * then call that tokenizer with a plain callback, and the context pointer carries the caller's
 * list or function through to it.
 */
#include "wordtokenizer.h"

#include <sqlite3.h>

#include <QByteArray>

namespace {

// FTS5 hands out its interface by writing it through a pointer bound to this SQL function. Without
// FTS5 the statement does not prepare, and the result stays null.
fts5_api *fts5Of(sqlite3 *db)
{
    fts5_api *api = nullptr;
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &statement, nullptr) == SQLITE_OK) {
        sqlite3_bind_pointer(statement, 1, static_cast<void *>(&api), "fts5_api_ptr", nullptr);
        sqlite3_step(statement);
    }
    sqlite3_finalize(statement);
    return api;
}

struct Collecting
{
    const std::vector<int> *unitAt = nullptr; // byte offset -> UTF-16 offset
    std::vector<WordTokenizer::Token> *tokens = nullptr;
};

int collect(void *context, int flags, const char *token, int length, int start, int end)
{
    // A colocated token is another form at the same position as the one before; keeping it would
    // shift the word numbers that phrases and NEAR depend on.
    if (flags & FTS5_TOKEN_COLOCATED)
        return SQLITE_OK;
    auto *into = static_cast<Collecting *>(context);
    const std::vector<int> &unitAt = *into->unitAt;
    into->tokens->push_back({QString::fromUtf8(token, length), unitAt[std::size_t(start)], unitAt[std::size_t(end)]});
    return SQLITE_OK;
}

int takeEach(void *context, int flags, const char *token, int length, int start, int end)
{
    if (flags & FTS5_TOKEN_COLOCATED)
        return SQLITE_OK;
    const auto &take = *static_cast<const WordTokenizer::Take *>(context);
    // Any code but SQLITE_OK ends the engine's tokenizing at once.
    return take(QByteArrayView(token, length), start, end) ? SQLITE_OK : SQLITE_DONE;
}

} // namespace

struct WordTokenizer::Engine
{
    fts5_tokenizer methods{};
    Fts5Tokenizer *tokenizer = nullptr;
};

std::unique_ptr<WordTokenizer> WordTokenizer::on(sqlite3 *db, Forms forms)
{
    fts5_api *api = fts5Of(db);
    if (!api)
        return nullptr;
    auto engine = std::make_unique<Engine>();
    void *userData = nullptr;
    const char *name = forms == Forms::Stemmed ? "porter" : "unicode61";
    if (api->xFindTokenizer(api, name, &userData, &engine->methods) != SQLITE_OK)
        return nullptr;
    // porter wraps another tokenizer, so its arguments begin with that one's name; unicode61 takes
    // its options alone. The stemmed list matches indexTokenizer(), and the two must change
    // together.
    const char *stemmed[] = {"unicode61", "remove_diacritics", "2"};
    const char *plain[] = {"remove_diacritics", "2"};
    const int made = forms == Forms::Stemmed ? engine->methods.xCreate(userData, stemmed, 3, &engine->tokenizer)
                                             : engine->methods.xCreate(userData, plain, 2, &engine->tokenizer);
    if (made != SQLITE_OK)
        return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<WordTokenizer>(new WordTokenizer(std::move(engine)));
}

WordTokenizer::WordTokenizer(std::unique_ptr<Engine> engine) : m_engine(std::move(engine)) {}

// Defined here because Engine is complete only in this file, which the unique_ptr needs to delete
// it.
WordTokenizer::~WordTokenizer()
{
    if (m_engine && m_engine->tokenizer)
        m_engine->methods.xDelete(m_engine->tokenizer);
}

std::vector<WordTokenizer::Token> WordTokenizer::tokens(QStringView text) const
{
    const QByteArray utf8 = text.toUtf8();
    // Where each byte of the UTF-8 stands in the UTF-16 text (tokens start and end on a character's
    // first byte), and one past the end; a four-byte character stands for two units.
    std::vector<int> unitAt(std::size_t(utf8.size()) + 1);
    int unit = 0;
    for (qsizetype byte = 0; byte < utf8.size(); ++byte) {
        const auto b = static_cast<unsigned char>(utf8[byte]);
        unitAt[std::size_t(byte)] = unit;
        if ((b & 0xC0) != 0x80)
            unit += b >= 0xF0 ? 2 : 1;
    }
    // A token at the very end of the text has its end offset here. For "é a" the table is 0, 1, 1,
    // 2, 3, so the word a at bytes 3 to 4 becomes units 2 to 3.
    unitAt[std::size_t(utf8.size())] = unit;
    std::vector<Token> found;
    Collecting into{&unitAt, &found};
    m_engine->methods.xTokenize(m_engine->tokenizer, &into, FTS5_TOKENIZE_DOCUMENT, utf8.constData(), int(utf8.size()),
                                collect);
    return found;
}

void WordTokenizer::eachWord(QByteArrayView utf8, const Take &take) const
{
    // The context parameter is a plain void pointer, hence the cast; takeEach makes it const
    // again. The call returns only when the tokenizing is over, so take outlives its use.
    m_engine->methods.xTokenize(m_engine->tokenizer, const_cast<Take *>(&take), FTS5_TOKENIZE_DOCUMENT, utf8.data(),
                                int(utf8.size()), takeEach);
}
