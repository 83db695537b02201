// PNG files of pictures, written and read with libpng's simplified API.
#include "PngFile.h"

#include "OutputFile.h"

#include <png.h>

#include <cstdio>
#include <cstring>

bool WritePng(const RgbaImage& image, const std::string& path, std::string& error)
{
    return WriteOutputFile(
        path,
        [&image](std::FILE* file, std::string& why)
        {
            png_image png;
            std::memset(&png, 0, sizeof png);
            png.version = PNG_IMAGE_VERSION;
            png.width = static_cast<png_uint_32>(image.width);
            png.height = static_cast<png_uint_32>(image.height);
            png.format = PNG_FORMAT_RGBA;
            if (png_image_write_to_stdio(&png, file, 0, image.rgba.data(), 0, nullptr) != 0)
                return true;
            why = png.message;
            png_image_free(&png);
            return false;
        },
        error);
}

bool ReadPng(const std::string& path, RgbaImage& image, std::string& error)
{
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
    {
        error = "cannot read '" + path + "': " + png.message;
        return false;
    }
    png.format = PNG_FORMAT_RGBA;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgba.assign(PNG_IMAGE_SIZE(png), 0);
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr))
    {
        error = "cannot read '" + path + "': " + png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}
