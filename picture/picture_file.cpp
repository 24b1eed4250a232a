#include "picture/picture_file.h"

#include <QFileInfo>
#include <QImageReader>
#include <QStringList>

#include <memory>

namespace vextil::picture {

namespace {

PictureRead refused(const QString& text) {
    return {QImage(), text};
}

// The reader of the format the file's name ends in, where its content is that format: asked
// first, so that Qt need not load every image plugin to ask each whether it knows the file
// (which it does before trying its own PNG reader). Otherwise Qt's search by content.
std::unique_ptr<QImageReader> readerFor(const QString& path, const QFileInfo& info) {
    const QByteArray suffix = info.suffix().toLower().toLatin1();
    if (!suffix.isEmpty()) {
        auto named = std::make_unique<QImageReader>(path, suffix);
        named->setAutoDetectImageFormat(false);
        if (named->canRead())
            return named;
    }
    return std::make_unique<QImageReader>(path);
}

} // namespace

PictureRead readPicture(const QString& path) {
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (!info.isFile() || !info.isReadable())
        return refused(QStringLiteral("%1 could not be opened.").arg(name));
    if (info.size() == 0)
        return refused(QStringLiteral("%1 is empty.").arg(name));
    const std::unique_ptr<QImageReader> found = readerFor(path, info);
    QImageReader& reader = *found;
    // A second guard below the pixel count, for formats whose header understates the pixels.
    reader.setAllocationLimit(static_cast<int>(kMaxPixels * 4 / (1024 * 1024)));
    if (!reader.canRead())
        return refused(QStringLiteral("%1 is not a picture that can be imported.").arg(name));
    const QSize size = reader.size();
    if (size.isValid() && qint64{size.width()} * size.height() > kMaxPixels)
        return refused(
            QString::fromStdString(tooLargeText(name.toStdString(), size.width(), size.height())));
    QImage image = reader.read();
    if (image.isNull())
        return refused(QStringLiteral("%1 could not be read as a picture: %2")
                           .arg(name, reader.errorString()));
    if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                              : QImage::Format_RGB32);
    return {image, QString()};
}

QString pictureFilter() {
    QStringList patterns;
    for (const QByteArray& suffix : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(suffix);
    return QStringLiteral("Pictures (%1)").arg(patterns.join(QLatin1Char(' ')));
}

} // namespace vextil::picture
