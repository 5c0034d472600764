#include "boundedzip.h"

#include <QFile>
#include <QLocale>

#include <zip.h>

namespace {

QString libzipMessage(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    QString message = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return message;
}

QString megabytes(qint64 bytes)
{
    return QLocale(QLocale::English).toString(bytes / (1024 * 1024));
}

// A name the archive keeps for a file: never absolute, never climbing out with "..", no backslash or
// drive that another system would read as a path of its own.
bool isSafeName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QChar(0)) || (name.size() >= 2 && name.at(1) == QLatin1Char(':')))
        return false;
    const QStringList parts = name.split(QLatin1Char('/'));
    return std::none_of(parts.cbegin(), parts.cend(), [](const QString &part) { return part == QLatin1String(".."); });
}

} // namespace

void BoundedZip::Closer::operator()(zip *archive) const
{
    zip_discard(archive);
}

BoundedZip::BoundedZip() = default;
BoundedZip::~BoundedZip() = default;

StoreResult BoundedZip::open(const QString &path)
{
    m_archive.reset();
    m_entries.clear();
    int code = 0;
    zip *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        if (code == ZIP_ER_NOZIP)
            return StoreResult::failure(QStringLiteral("it is not a zip archive, or it is cut short"));
        return StoreResult::failure(QStringLiteral("it is damaged (%1)").arg(libzipMessage(code)));
    }
    m_archive.reset(archive);

    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count > maxEntries) {
        return StoreResult::failure(QStringLiteral("it holds %1 files, more than the %2 an EPUB may hold")
                                        .arg(QLocale(QLocale::English).toString(qint64(count)),
                                             QLocale(QLocale::English).toString(maxEntries)));
    }
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)
            || !(stat.valid & ZIP_STAT_SIZE))
            return StoreResult::failure(QStringLiteral("it is damaged (%1)").arg(QString::fromUtf8(zip_strerror(archive))));
        const QString name = QString::fromUtf8(stat.name);
        if (!isSafeName(name))
            return StoreResult::failure(QStringLiteral("it holds a file named \"%1\", which points outside the book").arg(name));
        // Added up before anything is unpacked: a small file that claims gigabytes is refused as it stands.
        if (stat.size > quint64(maxTotalBytes) || (total += qint64(stat.size)) > maxTotalBytes) {
            return StoreResult::failure(QStringLiteral("its files would unpack to more than %1 MB").arg(megabytes(maxTotalBytes)));
        }
        if (!name.endsWith(QLatin1Char('/')))
            m_entries.insert(name, {zip_uint64_t(i), qint64(stat.size)});
    }
    return {};
}

StoreResult BoundedZip::read(const QString &name, QByteArray *bytes) const
{
    bytes->clear();
    const auto found = m_entries.constFind(name);
    if (!m_archive || found == m_entries.cend())
        return StoreResult::failure(QStringLiteral("it has no file %1").arg(name));
    zip_file_t *file = zip_fopen_index(m_archive.get(), found->index, 0);
    if (!file) {
        return StoreResult::failure(QStringLiteral("its file %1 cannot be unpacked (%2)")
                                        .arg(name, QString::fromUtf8(zip_strerror(m_archive.get()))));
    }
    // Never more than the entry said it holds, and one byte to find out it holds more.
    bytes->resize(found->size + 1);
    qint64 done = 0;
    StoreResult result;
    for (;;) {
        const zip_int64_t got = zip_fread(file, bytes->data() + done, zip_uint64_t(bytes->size() - done));
        if (got < 0) {
            result = StoreResult::failure(QStringLiteral("its file %1 is damaged (%2)").arg(name, QString::fromUtf8(zip_file_strerror(file))));
            break;
        }
        if (got == 0)
            break;
        done += got;
        if (done > found->size) {
            result = StoreResult::failure(QStringLiteral("its file %1 unpacks to more than the archive says it holds").arg(name));
            break;
        }
    }
    zip_fclose(file);
    if (!result) {
        bytes->clear();
        return result;
    }
    bytes->resize(done);
    return {};
}
