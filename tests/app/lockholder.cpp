// Claims a book as a running reader does and waits to be killed, so that a test can leave behind the lock
// of a reader that is gone:  lockholder RUNFOLDER BOOK
#include "app/singlereader.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3)
        return 2;
    SingleReader reader(arguments.at(1));
    if (reader.claim(arguments.at(2)) != SingleReader::Claim::Ours)
        return 1;
    std::printf("claimed\n");
    std::fflush(stdout);
    return app.exec();
}
