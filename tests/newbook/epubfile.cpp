/*
 * Builds EPUB files and their parts for tests. epub3 puts a whole book together as a list of named
 * entries, using container, package and xhtml for the contents, and writeZip turns such a list
 * into an archive through libzip. lyingZip goes its own way and lays out a one-entry archive byte
 * by byte, because its header has to state a size that the data does not have.
 */
#include "epubfile.h"

#include <QStringList>

#include <zip.h>
#include <zlib.h>

#include <memory>

namespace EpubFile {

bool writeZip(const QString &path, const QList<Entry> &entries)
{
    int code = 0;
    zip_t *archive = zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return false;
    // The buffers must live until zip_close has written them.
    std::vector<std::unique_ptr<QByteArray>> kept;
    for (const Entry &entry : entries) {
        // Each buffer has its own allocation, so growth of the vector does not move it. The final
        // 0 passed to zip_source_buffer tells libzip not to free the data, which stays with kept.
        kept.push_back(std::make_unique<QByteArray>(entry.second));
        zip_source_t *source = zip_source_buffer(archive, kept.back()->constData(), zip_uint64_t(kept.back()->size()), 0);
        const zip_int64_t index = source ? zip_file_add(archive, entry.first.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // libzip takes over the source only when zip_file_add succeeds, so after a failure it
            // must be freed here. zip_discard then drops the archive without writing it.
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
        // EPUB requires the mimetype entry to be stored uncompressed, so that its text can be read
        // at a fixed place near the start of the file.
        if (entry.first == QLatin1String("mimetype"))
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    return zip_close(archive) == 0;
}

namespace {
// ZIP fields are little-endian: 0x04034b50 comes out as 50 4B 03 04.
void put16(QByteArray &out, quint32 value)
{
    out.append(char(value & 0xFF)).append(char((value >> 8) & 0xFF));
}
void put32(QByteArray &out, quint32 value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}
} // namespace

QByteArray lyingZip(const QString &name, quint64 declaredSize, qint64 realSize)
{
    const QByteArray zeros(realSize, '\0');
    z_stream stream{};
    // The negative window size asks for raw deflate data without the zlib header and checksum, as
    // ZIP entries need it.
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    // A buffer of deflateBound's size lets one call with Z_FINISH complete the stream; total_out
    // then gives the length to keep.
    QByteArray data(int(deflateBound(&stream, uLong(zeros.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
    stream.avail_in = uInt(zeros.size());
    stream.next_out = reinterpret_cast<Bytef *>(data.data());
    stream.avail_out = uInt(data.size());
    deflate(&stream, Z_FINISH);
    data.resize(int(stream.total_out));
    deflateEnd(&stream);
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(zeros.constData()), uInt(zeros.size())));
    // 0xFFFFFFFF in this field would announce ZIP64 data, so larger values are capped one below
    // it. A declared size of 5000000000 is written as 4294967294.
    const quint32 size = quint32(std::min<quint64>(declaredSize, 0xFFFFFFFEull));
    const QByteArray fileName = name.toUtf8();

    QByteArray zip;
    put32(zip, 0x04034b50);
    put16(zip, 20);
    put16(zip, 0);
    put16(zip, 8);
    put16(zip, 0);
    put16(zip, 0x21);
    put32(zip, crc);
    put32(zip, quint32(data.size()));
    put32(zip, size);
    put16(zip, quint32(fileName.size()));
    put16(zip, 0);
    zip += fileName;
    zip += data;
    const quint32 directoryStart = quint32(zip.size());
    // The central directory repeats the false size, so both headers tell the same story, while the
    // checksum and the compressed size are true.
    put32(zip, 0x02014b50);
    put16(zip, 20);
    put16(zip, 20);
    put16(zip, 0);
    put16(zip, 8);
    put16(zip, 0);
    put16(zip, 0x21);
    put32(zip, crc);
    put32(zip, quint32(data.size()));
    put32(zip, size);
    put16(zip, quint32(fileName.size()));
    put16(zip, 0);
    put16(zip, 0);
    put16(zip, 0);
    put16(zip, 0);
    put32(zip, 0);
    // The entry's local header starts at byte 0 of the archive.
    put32(zip, 0);
    zip += fileName;
    // Has to be measured before the end record is appended, or that record would count as part of
    // the directory.
    const quint32 directorySize = quint32(zip.size()) - directoryStart;
    put32(zip, 0x06054b50);
    put16(zip, 0);
    put16(zip, 0);
    put16(zip, 1);
    put16(zip, 1);
    put32(zip, directorySize);
    put32(zip, directoryStart);
    put16(zip, 0);
    return zip;
}

QByteArray container(const QString &packagePath)
{
    return QByteArray("<?xml version=\"1.0\"?>\n<container version=\"1.0\" "
                      "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles><rootfile full-path=\"")
           + packagePath.toUtf8() + "\" media-type=\"application/oebps-package+xml\"/></rootfiles></container>\n";
}

QByteArray package(const QString &title, const QList<Item> &manifest, const QStringList &spine, const QString &tocId)
{
    QByteArray opf = "<?xml version=\"1.0\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\">\n"
                     "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">";
    // An empty title leaves out the element altogether, which gives a package without a title.
    if (!title.isEmpty())
        opf += "<dc:title>" + title.toHtmlEscaped().toUtf8() + "</dc:title>";
    opf += "<dc:language>en</dc:language></metadata>\n<manifest>\n";
    for (const Item &item : manifest) {
        opf += "<item id=\"" + item.id.toUtf8() + "\" href=\"" + item.href.toUtf8() + "\" media-type=\""
               + item.mediaType.toUtf8() + "\"";
        if (!item.properties.isEmpty())
            opf += " properties=\"" + item.properties.toUtf8() + "\"";
        opf += "/>\n";
    }
    opf += "</manifest>\n<spine";
    if (!tocId.isEmpty())
        opf += " toc=\"" + tocId.toUtf8() + "\"";
    opf += ">\n";
    for (const QString &id : spine)
        opf += "<itemref idref=\"" + id.toUtf8() + "\"/>\n";
    opf += "</spine>\n</package>\n";
    return opf;
}

// The body goes in as markup without escaping, so callers must pass well-formed XHTML.
QByteArray xhtml(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" "
           "xmlns:epub=\"http://www.idpf.org/2007/ops\">\n<head><title>A chapter</title></head>\n<body>"
           + body + "</body>\n</html>\n";
}

QList<Entry> epub3(const QString &title, const QList<QByteArray> &chapterBodies)
{
    QList<Item> manifest;
    QStringList spine;
    QList<Entry> entries = {{QStringLiteral("mimetype"), "application/epub+zip"},
                            {QStringLiteral("META-INF/container.xml"), container()}};
    for (qsizetype i = 0; i < chapterBodies.size(); ++i) {
        const QString id = QStringLiteral("c%1").arg(i + 1);
        // The href is relative to the package file, so c1.xhtml stands for OEBPS/c1.xhtml, the
        // name given to the entry.
        manifest.append({id, id + QStringLiteral(".xhtml"), QStringLiteral("application/xhtml+xml"), QString()});
        spine.append(id);
        entries.append({QStringLiteral("OEBPS/%1.xhtml").arg(id), xhtml(chapterBodies.at(i))});
    }
    // The package can be written only once the manifest and spine are complete. Position 2 puts it
    // before the chapters and keeps mimetype first.
    entries.insert(2, {QStringLiteral("OEBPS/content.opf"), package(title, manifest, spine)});
    return entries;
}

} // namespace EpubFile
