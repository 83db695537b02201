// Writes an RGBA picture as a PNG file with libpng, as WriteOutputFile writes any output: a new or
// ordinary file through a temporary file beside it, renamed into place only once complete (a failed
// write leaves no half-written file and an older file intact); a device, a FIFO, a symbolic link or a
// hard-linked file in place.
#pragma once

#include "pictures/Picture.h"

#include <string>

bool WritePng(const RgbaImage& image, const std::string& path, std::string& error);

// Reads a PNG file as 8-bit RGBA (for the tests and the comparisons with emulators' screenshots).
bool ReadPng(const std::string& path, RgbaImage& image, std::string& error);
