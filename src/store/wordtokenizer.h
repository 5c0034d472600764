#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <vector>

struct sqlite3;

// The engine's own FTS5 word tokenizer (unicode61, accents removed, with or without English stemming by
// porter), borrowed from a connection, so that a text is cut into words exactly as the word index cuts
// it: what a section holds is decided the same way whether the index answers or a scan does.
class WordTokenizer
{
public:
    enum class Forms { AsWritten, Stemmed };

    // Nothing when the engine has no FTS5.
    static std::unique_ptr<WordTokenizer> on(sqlite3 *db, Forms forms);
    ~WordTokenizer();
    WordTokenizer(const WordTokenizer &) = delete;
    WordTokenizer &operator=(const WordTokenizer &) = delete;

    struct Token
    {
        QString word; // folded, and stemmed where asked
        int start = 0; // in the text given, UTF-16 units
        int end = 0;
    };
    std::vector<Token> tokens(QStringView text) const;

    // Each word of `utf8` in turn, until `take` returns false: the word (folded, stemmed where asked) as
    // UTF-8, good during the call only, and where it stands in `utf8`, in bytes. Nothing is copied, so
    // a caller that needs only the first words of a long text pays for those alone.
    using Take = std::function<bool(QByteArrayView word, int startByte, int endByte)>;
    void eachWord(QByteArrayView utf8, const Take &take) const;

    // The tokenizer arguments of the word index, for its CREATE statement.
    static const char *indexTokenizer() { return "porter unicode61 remove_diacritics 2"; }

private:
    struct Engine;
    explicit WordTokenizer(std::unique_ptr<Engine> engine);
    std::unique_ptr<Engine> m_engine;
};
