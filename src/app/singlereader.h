#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

class QLocalServer;
class QWidget;

// One running reader per book and user. The first start on a book holds a lock on it and listens for
// later starts; a later start on the same book hands over to it (the running window comes to the front)
// and ends without touching the book. A lock left by a reader that crashed is taken over at once.
class SingleReader : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SingleReader)

public:
    enum class Claim { Ours, HandedOver, Unanswered };

    // Locks and sockets live in `folder`, which must be the user's own ($XDG_RUNTIME_DIR by default).
    explicit SingleReader(QString folder = defaultFolder(), QObject *parent = nullptr);
    ~SingleReader() override;

    static QString defaultFolder();

    // Takes the book at `path` for this reader, or hands over to the reader that has it. Unanswered when
    // another reader holds it but did not answer in a few seconds.
    Claim claim(const QString &path);

    // The window a later start brings to the front.
    void setWindow(QWidget *window);

signals:
    // Another start on one of this reader's books asked for the window.
    void handedOver();

private:
    struct Held;
    bool listen(Held &held, const QString &name);
    void answer(QLocalServer *server);
    void raiseWindow();
    static bool askRunningReader(const QString &name);

    QString m_folder;
    std::vector<std::unique_ptr<Held>> m_held;
    QPointer<QWidget> m_window;
    bool m_raiseWanted = false;
};
