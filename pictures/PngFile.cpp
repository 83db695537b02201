// PNG files of pictures, written and read with libpng's simplified API.
#include "pictures/PngFile.h"

#include "pictures/OutputFile.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace
{
// A picture of the VDP's memory holds few colours (the 64 CRAM entries in three shades at most), so it
// is written colour-mapped: a byte a pixel to filter and compress instead of four, which is most of
// what writing a picture costs. Returns false, leaving the picture to be written as RGBA, when it holds
// more than a PNG colour map's 256 colours.
bool MapColours(const RgbaImage& image, std::vector<std::uint8_t>& indices,
                std::vector<std::uint8_t>& colourMap)
{
    constexpr std::size_t MAP_SIZE = 256;
    std::unordered_map<std::uint32_t, std::uint8_t> mapped;
    const std::size_t pixels = image.rgba.size() / 4;
    indices.resize(pixels);
    colourMap.clear();
    std::uint32_t last = 0;
    std::uint8_t lastIndex = 0;
    bool any = false;
    for (std::size_t i = 0; i < pixels; ++i)
    {
        const std::uint8_t* p = &image.rgba[i * 4];
        std::uint32_t colour = 0;
        std::memcpy(&colour, p, 4);
        // Runs of one colour are the common case: no look-up for them.
        if (any && colour == last)
        {
            indices[i] = lastIndex;
            continue;
        }
        auto found = mapped.find(colour);
        if (found == mapped.end())
        {
            if (mapped.size() == MAP_SIZE)
                return false;
            found = mapped.emplace(colour, static_cast<std::uint8_t>(mapped.size())).first;
            colourMap.insert(colourMap.end(), p, p + 4);
        }
        last = colour;
        lastIndex = found->second;
        any = true;
        indices[i] = lastIndex;
    }
    return true;
}
} // namespace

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
            std::vector<std::uint8_t> indices;
            std::vector<std::uint8_t> colourMap;
            bool written = false;
            if (MapColours(image, indices, colourMap))
            {
                png.format = PNG_FORMAT_RGBA_COLORMAP;
                png.colormap_entries = static_cast<png_uint_32>(colourMap.size() / 4);
                // Unfiltered, as colour-mapped pictures compress best; a quick deflate level.
                png.flags = PNG_IMAGE_FLAG_FAST;
                written = png_image_write_to_stdio(&png, file, 0, indices.data(), 0, colourMap.data()) != 0;
            }
            else
            {
                png.format = PNG_FORMAT_RGBA;
                written = png_image_write_to_stdio(&png, file, 0, image.rgba.data(), 0, nullptr) != 0;
            }
            if (written)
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
