// tqan-gif IN.ppm OUT.gif
//
// Writes a binary PPM picture (P6, maxval 255) as a GIF file with the program's own writer.

#include "CommandLine.h"
#include "GifWriter.h"
#include "UserError.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// The next header field of a PPM file, past blanks and comments.
bool readField(std::istream &in, std::string &field)
{
    // Cleared first, so that at the end of the input the field is empty and the result false. From
    // "# note", a line end and "2 3", two calls give "2" and "3".
    field.clear();
    char c;
    while (in.get(c)) {
        if (c == '#') {
            std::string comment;
            std::getline(in, comment);
        } else if (!std::isspace(static_cast<unsigned char>(c))) {
            field += c;
            break;
        }
    }
    // Exactly one blank after the field is consumed. After maxval that leaves the stream at the
    // first pixel byte; skipping more could swallow pixels that happen to equal a blank.
    while (in.get(c) && !std::isspace(static_cast<unsigned char>(c)))
        field += c;
    return !field.empty();
}

// On false, problem holds the message and the picture may already have been resized.
bool readPpm(const std::filesystem::path &fileName, RgbPicture &picture, std::string &problem)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        problem = "cannot read " + utf8(fileName);
        return false;
    }
    std::string magic, width, height, maxval;
    if (!readField(in, magic) || magic != "P6" || !readField(in, width) || !readField(in, height) ||
        !readField(in, maxval) || maxval != "255") {
        problem = "not a binary PPM file with maxval 255";
        return false;
    }
    try {
        const long w = std::stol(width), h = std::stol(height);
        // Each side may be 0 to 1048576. This error and those of stol for text that is no number
        // or too large all end in the same message below.
        if (w < 0 || h < 0 || w > 1 << 20 || h > 1 << 20)
            throw std::out_of_range("size");
        picture = RgbPicture(static_cast<int>(w), static_cast<int>(h));
    } catch (const std::exception &) {
        problem = "bad picture size";
        return false;
    }
    in.read(reinterpret_cast<char *>(picture.pixels.data()), static_cast<std::streamsize>(picture.pixels.size()));
    // Too few bytes is an error, while bytes after the last pixel are ignored.
    if (static_cast<std::size_t>(in.gcount()) != picture.pixels.size()) {
        problem = "the picture's pixels are cut short";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    const std::vector<std::filesystem::path> arguments = commandLineArguments(argc, argv);
    if (arguments.size() != 2) {
        std::cerr << "usage: tqan-gif IN.ppm OUT.gif\n";
        return 2;
    }
    auto picture = std::make_shared<RgbPicture>();
    std::string problem;
    if (!readPpm(arguments[0], *picture, problem)) {
        std::cerr << problem << '\n';
        return 1;
    }
    // Exit code 1 covers failures in reading and writing, and 2 is kept for wrong usage.
    try {
        TGIFImage image;
        image.AssignPicture(picture);
        image.WriteGifFile(arguments[1]);
    } catch (const UserError &error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
