// Pictures in memory: images whose allocation is checked, and large ones on memory backed by huge pages.
#pragma once

#include <QImage>
#include <QSize>
#include <new>
#include <string>

// Thrown when a picture's pixels cannot be had; the command or window that asked for the picture reports it.
class PictureMemoryError : public std::bad_alloc {
public:
    explicit PictureMemoryError(QSize size) : pictureSize(size) {}
    const char* what() const noexcept override { return "not enough memory for a picture"; }
    QSize Size() const { return pictureSize; }

private:
    QSize pictureSize;
};

// "not enough memory for a W×H picture"
std::string NotEnoughMemoryText(QSize size);

// A new image of the size and format; throws PictureMemoryError when its pixels cannot be allocated.
QImage NewImage(QSize size, QImage::Format format);

// The same, on memory the system may back with huge pages when the picture is several megabytes: it is then
// touched in a few page faults instead of thousands (which can cost more than drawing it).
QImage LargeImage(QSize size, QImage::Format format);
