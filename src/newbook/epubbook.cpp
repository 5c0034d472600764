#include "epubbook.h"

#include "bookassembler.h"
#include "boundedzip.h"
#include "xhtmltext.h"

#include "base/sentence.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <QUrl>
#include <QXmlStreamReader>

#include <vector>

namespace EpubBook {
namespace {

const QString containerName = QStringLiteral("META-INF/container.xml");
const QString encryptionName = QStringLiteral("META-INF/encryption.xml");

struct ManifestItem
{
    QString path; // in the archive
    QString mediaType;
    QStringList properties;
};

struct Package
{
    QString title;
    QHash<QString, ManifestItem> manifest; // by id
    QStringList spine;                     // ids in reading order
    QString tocId;                         // the NCX of an EPUB 2
};

// The folder part of an archive name, with its slash: "OEBPS/" for "OEBPS/content.opf".
QString folderOf(const QString &name)
{
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : name.left(slash + 1);
}

// An href of a document, relative to the document's folder, as an archive name and a fragment. Names
// are never paths on the disk: "..", "." and empty parts are worked out here, and one that climbs out of
// the archive leads nowhere (an empty name).
QString resolved(const QString &folder, const QString &href, QString *fragment = nullptr)
{
    QString target = href;
    const qsizetype hash = target.indexOf(QLatin1Char('#'));
    if (fragment)
        *fragment = hash < 0 ? QString() : QUrl::fromPercentEncoding(target.mid(hash + 1).toUtf8());
    if (hash >= 0)
        target.truncate(hash);
    if (target.contains(QLatin1Char(':')))
        return {}; // another scheme: nothing inside the book
    target = QUrl::fromPercentEncoding(target.toUtf8());
    const QString joined = target.startsWith(QLatin1Char('/')) ? target.mid(1) : folder + target;
    QStringList parts;
    for (const QString &part : joined.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (parts.isEmpty())
                return {};
            parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    return parts.join(QLatin1Char('/'));
}

QString xmlFault(const QString &name, const QXmlStreamReader &xml)
{
    return QStringLiteral("its file %1 is not well-formed XML (line %2: %3)")
        .arg(name)
        .arg(xml.lineNumber())
        .arg(xml.errorString());
}

bool isEpubType(const QXmlStreamAttributes &attributes, QStringView wanted)
{
    for (const QXmlStreamAttribute &attribute : attributes) {
        if (attribute.name() == u"type" && attribute.qualifiedName() != u"type"
            && attribute.value().split(u' ', Qt::SkipEmptyParts).contains(wanted))
            return true;
    }
    return false;
}

StoreResult readContainer(const BoundedZip &zip, QString *packageName)
{
    if (!zip.contains(containerName))
        return StoreResult::failure(QStringLiteral("it has no %1, which every EPUB holds").arg(containerName));
    QByteArray bytes;
    if (StoreResult read = zip.read(containerName, &bytes); !read)
        return read;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"rootfile") {
            const QString mediaType = xml.attributes().value(QLatin1String("media-type")).toString();
            if (mediaType.isEmpty() || mediaType == QLatin1String("application/oebps-package+xml")) {
                *packageName = resolved(QString(), xml.attributes().value(QLatin1String("full-path")).toString());
                break;
            }
        }
    }
    if (xml.hasError())
        return StoreResult::failure(xmlFault(containerName, xml));
    if (packageName->isEmpty())
        return StoreResult::failure(QStringLiteral("its %1 names no package document").arg(containerName));
    if (!zip.contains(*packageName))
        return StoreResult::failure(QStringLiteral("its package document %1 is missing").arg(*packageName));
    return {};
}

// Fonts may be obfuscated without the book being protected; anything else encrypted is the text.
StoreResult readProtection(const BoundedZip &zip, bool *isProtected)
{
    *isProtected = false;
    if (!zip.contains(encryptionName))
        return {};
    QByteArray bytes;
    if (StoreResult read = zip.read(encryptionName, &bytes); !read)
        return read;
    static const QStringList fontObfuscation = {QStringLiteral("http://www.idpf.org/2008/embedding"),
                                                QStringLiteral("http://ns.adobe.com/pdf/enc#RC")};
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"EncryptionMethod"
            && !fontObfuscation.contains(xml.attributes().value(QLatin1String("Algorithm")).toString())) {
            *isProtected = true;
            return {};
        }
    }
    if (xml.hasError())
        return StoreResult::failure(xmlFault(encryptionName, xml));
    return {};
}

StoreResult readPackage(const BoundedZip &zip, const QString &packageName, Package *package)
{
    QByteArray bytes;
    if (StoreResult read = zip.read(packageName, &bytes); !read)
        return read;
    const QString folder = folderOf(packageName);
    QXmlStreamReader xml(bytes);
    bool inMetadata = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == u"metadata")
            inMetadata = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        const QXmlStreamAttributes attributes = xml.attributes();
        if (name == u"metadata") {
            inMetadata = true;
        } else if (inMetadata && name == u"title" && package->title.isEmpty()) {
            package->title = xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
        } else if (name == u"item") {
            package->manifest.insert(attributes.value(QLatin1String("id")).toString(),
                                     {resolved(folder, attributes.value(QLatin1String("href")).toString()),
                                      attributes.value(QLatin1String("media-type")).toString(),
                                      attributes.value(QLatin1String("properties")).toString().split(
                                          QLatin1Char(' '), Qt::SkipEmptyParts)});
        } else if (name == u"spine") {
            package->tocId = attributes.value(QLatin1String("toc")).toString();
        } else if (name == u"itemref") {
            package->spine.append(attributes.value(QLatin1String("idref")).toString());
        }
    }
    if (xml.hasError())
        return StoreResult::failure(xmlFault(packageName, xml));
    if (package->spine.isEmpty())
        return StoreResult::failure(QStringLiteral("its package document %1 lists no documents to read").arg(packageName));
    return {};
}

using PageList = QHash<QString, XhtmlText::PageTargets>; // by document, then by the target's id

// A label that is a whole number is that page; any other (front matter in Roman numerals) leaves the
// page where it was, since the book's pages never go back.
qint64 pageOfLabel(const QString &label)
{
    bool ok = false;
    const qint64 page = label.simplified().toLongLong(&ok);
    return ok && page >= 1 ? page : 1;
}

void addTarget(PageList *pages, const QString &folder, const QString &href, const QString &label)
{
    QString fragment;
    const QString document = resolved(folder, href, &fragment);
    if (!document.isEmpty())
        (*pages)[document].insert(fragment, pageOfLabel(label));
}

// EPUB 3: <nav epub:type="page-list"> in the navigation document, one <a href> a page.
StoreResult readNavPages(const BoundedZip &zip, const QString &navName, PageList *pages, bool *found)
{
    QByteArray bytes;
    if (StoreResult read = zip.read(navName, &bytes); !read)
        return read;
    const QString folder = folderOf(navName);
    QXmlStreamReader xml(bytes);
    int pageListDepth = 0; // the depth of the open page-list nav, counted from it; 0 outside
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (pageListDepth > 0) {
                ++pageListDepth;
                if (xml.name() == u"a") {
                    const QString href = xml.attributes().value(QLatin1String("href")).toString();
                    addTarget(pages, folder, href, xml.readElementText(QXmlStreamReader::IncludeChildElements));
                    *found = true;
                    --pageListDepth;
                }
            } else if (xml.name() == u"nav" && isEpubType(xml.attributes(), u"page-list")) {
                pageListDepth = 1;
            }
        } else if (token == QXmlStreamReader::EndElement && pageListDepth > 0) {
            --pageListDepth;
        }
    }
    if (xml.hasError())
        return StoreResult::failure(xmlFault(navName, xml));
    return {};
}

// EPUB 2: <pageList><pageTarget><navLabel><text>5</text></navLabel><content src="..."/> in the NCX.
StoreResult readNcxPages(const BoundedZip &zip, const QString &ncxName, PageList *pages, bool *found)
{
    QByteArray bytes;
    if (StoreResult read = zip.read(ncxName, &bytes); !read)
        return read;
    const QString folder = folderOf(ncxName);
    QXmlStreamReader xml(bytes);
    bool inPageList = false;
    QString label;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        const QStringView name = xml.name();
        if (token == QXmlStreamReader::StartElement) {
            if (name == u"pageList")
                inPageList = true;
            else if (inPageList && name == u"pageTarget")
                label = xml.attributes().value(QLatin1String("value")).toString();
            else if (inPageList && name == u"text")
                label = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            else if (inPageList && name == u"content") {
                addTarget(pages, folder, xml.attributes().value(QLatin1String("src")).toString(), label);
                *found = true;
            }
        } else if (token == QXmlStreamReader::EndElement && name == u"pageList") {
            inPageList = false;
        }
    }
    if (xml.hasError())
        return StoreResult::failure(xmlFault(ncxName, xml));
    return {};
}

bool isDocument(const ManifestItem &item)
{
    if (item.mediaType == QLatin1String("application/xhtml+xml") || item.mediaType == QLatin1String("text/html"))
        return true;
    const QString suffix = QFileInfo(item.path).suffix().toLower();
    return item.mediaType.isEmpty() && (suffix == QLatin1String("xhtml") || suffix == QLatin1String("html"));
}

} // namespace

ImportOutcome read(const QString &path, ImportedBook *book, const ImportProgress &progress)
{
    const QString shown = QDir::toNativeSeparators(path);
    const auto refused = [&shown](const StoreResult &cause) {
        return ImportOutcome{StoreResult::failure(
            Sentence::withCause(QStringLiteral("The EPUB file %1 cannot be read").arg(shown), cause.message()))};
    };
    BoundedZip zip;
    if (StoreResult opened = zip.open(path); !opened)
        return refused(opened);
    bool isProtected = false;
    if (StoreResult read = readProtection(zip, &isProtected); !read)
        return refused(read);
    if (isProtected)
        return {StoreResult::failure(QStringLiteral("The EPUB file %1 is protected and cannot be read.").arg(shown))};
    QString packageName;
    if (StoreResult found = readContainer(zip, &packageName); !found)
        return refused(found);
    Package package;
    if (StoreResult read = readPackage(zip, packageName, &package); !read)
        return refused(read);

    PageList pages;
    bool hasPageList = false;
    QString navName;
    for (const ManifestItem &item : std::as_const(package.manifest)) {
        if (item.properties.contains(QLatin1String("nav")) && zip.contains(item.path))
            navName = item.path;
    }
    if (!navName.isEmpty()) {
        if (StoreResult read = readNavPages(zip, navName, &pages, &hasPageList); !read)
            return refused(read);
    }
    if (!hasPageList && package.manifest.contains(package.tocId)) {
        const QString ncxName = package.manifest.value(package.tocId).path;
        if (zip.contains(ncxName)) {
            if (StoreResult read = readNcxPages(zip, ncxName, &pages, &hasPageList); !read)
                return refused(read);
        }
    }

    BookAssembler assembler(hasPageList ? BookAssembler::Paging::ByPageList : BookAssembler::Paging::ByCharacters);
    const int steps = int(package.spine.size());
    for (int i = 0; i < steps; ++i) {
        if (progress && !progress(i, steps))
            return {{}, true};
        const auto item = package.manifest.constFind(package.spine.at(i));
        if (item == package.manifest.cend())
            return refused(StoreResult::failure(
                QStringLiteral("its spine names \"%1\", which its manifest does not hold").arg(package.spine.at(i))));
        // The navigation document lists the book; the section list does that in the reader.
        if (!isDocument(*item) || item->path == navName)
            continue;
        if (!zip.contains(item->path))
            return refused(StoreResult::failure(QStringLiteral("its document %1 is missing").arg(item->path)));
        QByteArray bytes;
        if (StoreResult read = zip.read(item->path, &bytes); !read)
            return refused(read);
        if (StoreResult read = XhtmlText::read(bytes, pages.value(item->path), assembler); !read)
            return refused(StoreResult::failure(QStringLiteral("its document %1 is %2").arg(item->path, read.message())));
    }
    if (assembler.textCharacters() == 0)
        return refused(StoreResult::failure(QStringLiteral("it holds no text")));
    // Without a dc:title the book is named after its own file, as every book is.
    *book = assembler.finish(package.title);
    return {};
}

} // namespace EpubBook
