// The authored text step: every file under data/texts/ becomes a member of "texts.dat",
// and every file under data/levels/ is written to the Data folder's "levels" folder.
// Text files (.txt, .lev) are stored with CR LF line ends, as the game's readers expect;
// other files are copied as they are. Files are taken in sorted order.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "content/formats/mesh.h"
#include "content/tool/registry.h"

namespace fs = std::filesystem;

namespace content {

static bool IsText(const fs::path& p) {
    std::string e = p.extension().string();
    std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    return e == ".txt" || e == ".lev";
}

static std::vector<fs::path> SortedFiles(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return files;
    for (auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().filename().string()[0] != '.') files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

static Bytes ReadFile(const fs::path& p, bool text) {
    std::ifstream in(p, std::ios::binary);
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!text) return Bytes(s.begin(), s.end());
    // A text ends with a line break: the readers give up its last byte for their terminator.
    if (!s.empty() && s.back() != '\n') s += '\n';
    return CrLf(s);
}

static bool MakeTexts(ContentOutput& out) {
    fs::path data = fs::path(out.SourceDir()) / "data";
    for (const fs::path& f : SortedFiles(data / "texts")) {
        std::string name = f.filename().string();
        if (name.size() > 63) {
            std::fprintf(stderr, "rg-content: archive member name too long: %s\n", name.c_str());
            return false;
        }
        out.Archive("texts.dat", name, ReadFile(f, IsText(f)));
    }
    for (const fs::path& f : SortedFiles(data / "levels")) out.Loose("levels/" + f.filename().string(), ReadFile(f, IsText(f)));
    return true;
}

RG_CONTENT_STEP(5, "texts", MakeTexts);

}  // namespace content
