// The content tool's steps and their output.
//
// A step makes one kind of content (pictures, models, characters, sounds, music ...).
// Steps register themselves with RG_CONTENT_STEP and run in order of their `order`
// value, then by name, so the Data folder comes out byte for byte the same every run.
// A step puts each file either loose under Data (a path relative to Data, with '/'),
// or into one of the five archives, by the member name the game looks up.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace content {

using Bytes = std::vector<std::uint8_t>;

struct ContentFile {
    std::string name;  // member name (archives) or path under Data (loose files)
    Bytes bytes;
};

class ContentOutput {
public:
    // A file stored as a member of one of the archives: "textures.dat", "geomobjs.dat",
    // "animations.dat", "characters.dat" or "texts.dat".
    void Archive(const std::string& archive, const std::string& member, Bytes bytes);
    // A file written under Data, e.g. "loading.bmp", "Sounds/menu.ogg", "levels/rumo.jpg".
    void Loose(const std::string& path, Bytes bytes);
    // A file written into the build's generated folder (embedded program resources).
    void Generated(const std::string& path, Bytes bytes);

    const std::string& SourceDir() const { return sourceDir; }  // repository root
    const std::string& OutDir() const { return outDir; }        // Data folder
    const std::string& GenDir() const { return genDir; }        // generated folder

    // Every file so far, in the order given (the tool sorts nothing itself).
    const std::vector<ContentFile>& ArchiveFiles(const std::string& archive) const;
    std::vector<std::string> ArchiveNames() const;
    const std::vector<ContentFile>& LooseFiles() const { return loose; }
    const std::vector<ContentFile>& GeneratedFiles() const { return generated; }

    std::string sourceDir, outDir, genDir;

private:
    std::vector<std::pair<std::string, std::vector<ContentFile>>> archives;
    std::vector<ContentFile> loose;
    std::vector<ContentFile> generated;
};

struct ContentStep {
    int order;
    std::string name;
    std::function<bool(ContentOutput&)> run;  // false: the build fails
};

// Adds a step; used through RG_CONTENT_STEP at namespace scope.
int RegisterStep(int order, const char* name, std::function<bool(ContentOutput&)> run);
std::vector<ContentStep>& Steps();

// Packs one archive's members into the archive file at path (the game's archive format).
bool PackArchive(const std::string& path, const std::vector<ContentFile>& members);

}  // namespace content

#define RG_CONTENT_CAT2(a, b) a##b
#define RG_CONTENT_CAT(a, b) RG_CONTENT_CAT2(a, b)
#define RG_CONTENT_STEP(order, name, fn) \
    static const int RG_CONTENT_CAT(rgContentStep_, __LINE__) = ::content::RegisterStep(order, name, fn)
