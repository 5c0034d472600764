#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// EPUBs written by the tests themselves: a zip through libzip (the mimetype first, stored), and the
// small XML documents an EPUB is made of.
namespace EpubFile {

using Entry = QPair<QString, QByteArray>;

// Writes the entries as a zip at path; false when libzip cannot.
bool writeZip(const QString &path, const QList<Entry> &entries);

// A hostile archive no zip library writes: one deflated entry whose headers claim declaredSize bytes
// while its data unpacks to realSize bytes of zeros.
QByteArray lyingZip(const QString &name, quint64 declaredSize, qint64 realSize);

// The container, pointing at OEBPS/content.opf.
QByteArray container(const QString &packagePath = QStringLiteral("OEBPS/content.opf"));

struct Item
{
    Item(QString id, QString href, QString mediaType = QStringLiteral("application/xhtml+xml"), QString properties = {})
        : id(std::move(id)), href(std::move(href)), mediaType(std::move(mediaType)), properties(std::move(properties))
    {
    }
    QString id;
    QString href;
    QString mediaType;
    QString properties;
};
// A package document: the title (none when empty), the manifest, the spine by id, an NCX's id for EPUB 2.
QByteArray package(const QString &title, const QList<Item> &manifest, const QStringList &spine,
                   const QString &tocId = {});

// An XHTML document with this body.
QByteArray xhtml(const QByteArray &body);

// The usual EPUB 3: mimetype, container, package with the given chapters (c1.xhtml, c2.xhtml ...).
QList<Entry> epub3(const QString &title, const QList<QByteArray> &chapterBodies);

} // namespace EpubFile
