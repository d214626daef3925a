/*
 * Encodes the image into a buffer in memory first, so a failed encoding returns false before any
 * file is opened. Only the finished bytes then go to TextFileWriter.
 */
#include "ui/PictureFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include "model/basics/TextCleaning.h"
#include "model/files/FileHelpers.h"
#include "model/files/TextFileWriter.h"

namespace {
const char* PictureFormatFor(const std::string& path) {
    const std::string extension = AsciiLowerText(FileExtension(path));
    if (extension == ".png") return "PNG";
    if (extension == ".jpg" || extension == ".jpeg") return "JPEG";
    return "BMP";
}
}  // namespace

bool SavePicture(const QImage& image, const std::string& path) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, PictureFormatFor(path))) return false;
    TextFileWriter writer(path, TextFileWriter::Target::WholeOrNothing);
    writer.Write(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    // The result is what Close reports, so a write that failed on the way shows as false.
    return writer.Close();
}
