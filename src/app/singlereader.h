#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

class QDeadlineTimer;
class QLocalServer;
class QLocalSocket;
class QWidget;

// One running reader per book and user. The first start on a book holds a lock on it and listens for
// later starts; a later start on the same book hands over to it (the running window comes to the front)
// and ends without touching the book. The running reader answers only once its window is shown and
// active, or says why not, so that a later start never reports a hand-over nobody can see. A lock left by
// a reader that crashed is taken over at once, and one given up while a later start waits is taken then.
class SingleReader : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SingleReader)

public:
    // NotShown: the running reader answered that its window could not be brought to the front (reason()).
    enum class Claim { Ours, HandedOver, NotShown, Unanswered };

    // Locks and sockets live in `folder`, which must be the user's own ($XDG_RUNTIME_DIR by default).
    explicit SingleReader(QString folder = defaultFolder(), QObject *parent = nullptr);
    ~SingleReader() override;

    static QString defaultFolder();

    // Takes the book at `path` for this reader, or hands over to the reader that has it. Unanswered when
    // another reader holds it but did not answer in a few seconds.
    Claim claim(const QString &path);
    // After a claim that is not ours: who holds the book ("lumivane, process 4242"), and why its window
    // did not come to the front.
    QString holder() const { return m_holder; }
    QString reason() const { return m_reason; }
    // Gives up every book this reader holds but the one at `path` (claimed before): the reader has moved
    // to that book, and another start may take the ones it left.
    void keepOnly(const QString &path);
    // Gives up the book at `path`, claimed before and then not opened.
    void release(const QString &path);

    // How long a later start's request may wait for this reader's window to be shown and active.
    void setShowWait(int milliseconds) { m_showWaitMs = milliseconds; }

    // The window a later start brings to the front.
    void setWindow(QWidget *window);

signals:
    // Another start on one of this reader's books asked for the window.
    void handedOver();

private:
    struct Held;
    bool listen(Held &held, const QString &name);
    void answer(QLocalServer *server);
    void answerOnceShown(QLocalSocket *socket);
    QString whyNotShown() const;
    void raiseWindow();
    enum class Answer { Shown, NotShown, None };
    Answer askRunningReader(const QString &name, const QDeadlineTimer &deadline);

    QString m_folder;
    std::vector<std::unique_ptr<Held>> m_held;
    QPointer<QWidget> m_window;
    bool m_raiseWanted = false;
    int m_showWaitMs = 4000;
    QString m_holder;
    QString m_reason;
};
