// imagec: turns the program's pictures (the glyph strip and the icon, XPM
// files in resources/) into C++ data, so that the program finds them decoded
// instead of parsing their text at every start. Each picture is read here by
// Qt's own reader and kept exactly as that reader gives it: its format, size,
// colour table and rows, so the program shows the very same pixels.
//
//   imagec OUTPUT NAME=FILE...
//
// OUTPUT defines, inside the namespace of the file that includes it, the
// array kPictures of Picture {name, width, height, bytesPerLine, format,
// colours, colourCount, bits}, one entry per NAME in the order given.

#include <QImage>
#include <QString>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

void Fail(const std::string& message) {
    std::cerr << "imagec: " << message << "\n";
    std::exit(1);
}

std::string Hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

// A C++ identifier made of the picture's name.
std::string Identifier(const std::string& name) {
    std::string id = "k";
    for (char c : name)
        id += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return id;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        Fail("usage: imagec OUTPUT NAME=FILE...");
    std::ostringstream out;
    out << "// Made by imagec from the program's pictures; edit those, not this.\n\n";
    std::vector<std::string> entries;
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        const size_t equals = argument.find('=');
        if (equals == std::string::npos || equals == 0)
            Fail("not NAME=FILE: " + argument);
        const std::string name = argument.substr(0, equals);
        const std::string file = argument.substr(equals + 1);
        const QImage image(QString::fromStdString(file));
        if (image.isNull())
            Fail("cannot read the picture " + file);
        const std::string id = Identifier(name);

        const QList<QRgb> table = image.colorTable();
        if (!table.isEmpty()) {
            out << "const unsigned int " << id << "Colours[] = {";
            for (qsizetype c = 0; c < table.size(); ++c)
                out << (c % 6 ? " " : "\n    ") << Hex(table[c], 8) << "u,";
            out << "\n};\n";
        }
        // The rows as the reader left them; bytes past a row's last pixel
        // (alignment) are zero.
        const int bytesPerLine = static_cast<int>(image.bytesPerLine());
        const int used = (image.width() * image.depth() + 7) / 8;
        out << "const unsigned char " << id << "Bits[] = {";
        int column = 0;
        for (int y = 0; y < image.height(); ++y) {
            const uchar* row = image.constScanLine(y);
            for (int x = 0; x < bytesPerLine; ++x, ++column)
                out << (column % 16 ? " " : "\n    ") << Hex(x < used ? row[x] : 0, 2) << ",";
        }
        out << "\n};\n\n";
        entries.push_back(
            "{\"" + name + "\", " + std::to_string(image.width()) + ", " +
            std::to_string(image.height()) + ", " + std::to_string(bytesPerLine) + ", " +
            std::to_string(static_cast<int>(image.format())) + ", " +
            (table.isEmpty() ? "nullptr, 0" : id + "Colours, " + std::to_string(table.size())) +
            ", " + id + "Bits}");
    }
    out << "const Picture kPictures[] = {\n";
    for (const std::string& e : entries)
        out << "    " << e << ",\n";
    out << "};\n";

    // Written whole or not at all: a failed build leaves no half file behind.
    const std::string path = argv[1];
    const std::string partial = path + ".part";
    {
        std::ofstream file(partial, std::ios::binary);
        file << out.str();
        if (!file.flush())
            Fail("cannot write " + partial);
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0)
        Fail("cannot write " + path);
    return 0;
}
