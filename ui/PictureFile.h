#pragma once
#include <string>

class QImage;

// Saves a picture in the format its file name's extension names (".png" PNG, ".jpg" and ".jpeg" JPEG,
// any other name the BMP container drawings were always saved in), whole or not at all through
// TextFileWriter: a failed save leaves an older file of that name as it was.
[[nodiscard]] bool SavePicture(const QImage& image, const std::string& path);
