// rg-content: makes the whole Data folder.
//   rg-content --source <repo> --out <Data> --gen <generated>
// Runs every registered step in order, then writes the loose files, the archives and
// the generated files. Writes a file only when its bytes changed, so rebuilds stay quick.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "content/tool/registry.h"

namespace fs = std::filesystem;

namespace content {

// ArchiveFiles returns a reference, so its empty result must outlive the call.
static const std::vector<ContentFile> noFiles;

// Members are grouped under their archive's name, and both archives and members keep the order in
// which they were first added. A repeated member name is appended, not replaced.
void ContentOutput::Archive(const std::string& archive, const std::string& member, Bytes bytes) {
    for (auto& a : archives) {
        if (a.first == archive) {
            a.second.push_back({member, std::move(bytes)});
            return;
        }
    }
    archives.push_back({archive, {}});
    archives.back().second.push_back({member, std::move(bytes)});
}

void ContentOutput::Loose(const std::string& path, Bytes bytes) { loose.push_back({path, std::move(bytes)}); }

void ContentOutput::Generated(const std::string& path, Bytes bytes) {
    generated.push_back({path, std::move(bytes)});
}

const std::vector<ContentFile>& ContentOutput::ArchiveFiles(const std::string& archive) const {
    for (auto& a : archives)
        if (a.first == archive) return a.second;
    return noFiles;
}

std::vector<std::string> ContentOutput::ArchiveNames() const {
    std::vector<std::string> names;
    for (auto& a : archives) names.push_back(a.first);
    return names;
}

}  // namespace content

// Returns true when the file already holds these bytes or has been replaced with them. An
// unchanged file is not touched, so its timestamp stays the same for later build steps.
static bool WriteIfChanged(const fs::path& path, const content::Bytes& bytes) {
    std::error_code ec;
    // The error is not checked here: if the folder cannot be made, opening the temporary file
    // below fails instead.
    fs::create_directories(path.parent_path(), ec);
    {
        // The inner scope closes the old file before the rename, since Windows can refuse to
        // replace a file that is open.
        std::ifstream in(path, std::ios::binary);
        if (in) {
            content::Bytes old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old == bytes) return true;
        }
    }
    // The new bytes go to a sibling file first, so a write that fails partway leaves the old file
    // intact. Being in the same folder also keeps the rename within one file system.
    fs::path tmp = path;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
        if (!out) return false;
    }
    fs::rename(tmp, path, ec);
    return !ec;
}

int main(int argc, char** argv) {
    content::ContentOutput out;
    // Arguments are read as flag and value pairs. An unknown flag is skipped together with its
    // value, and a last flag without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--source")) out.sourceDir = argv[i + 1];
        else if (!std::strcmp(argv[i], "--out")) out.outDir = argv[i + 1];
        else if (!std::strcmp(argv[i], "--gen")) out.genDir = argv[i + 1];
    }
    if (out.sourceDir.empty() || out.outDir.empty() || out.genDir.empty()) {
        std::fprintf(stderr, "usage: rg-content --source <repo> --out <Data> --gen <generated>\n");
        return 2;
    }
    auto steps = content::Steps();
    // Equal order numbers are settled by name, so the sequence does not depend on the order in
    // which steps were registered.
    std::stable_sort(steps.begin(), steps.end(), [](const content::ContentStep& a, const content::ContentStep& b) {
        return a.order != b.order ? a.order < b.order : a.name < b.name;
    });
    // Steps hand their results to `out`; the writing below starts only after all of them have
    // succeeded.
    for (auto& step : steps) {
        if (!step.run(out)) {
            std::fprintf(stderr, "rg-content: step '%s' failed\n", step.name.c_str());
            return 1;
        }
    }
    for (auto& f : out.LooseFiles()) {
        if (!WriteIfChanged(fs::path(out.outDir) / f.name, f.bytes)) {
            std::fprintf(stderr, "rg-content: cannot write %s\n", f.name.c_str());
            return 1;
        }
    }
    for (auto& f : out.GeneratedFiles()) {
        if (!WriteIfChanged(fs::path(out.genDir) / f.name, f.bytes)) {
            std::fprintf(stderr, "rg-content: cannot write %s\n", f.name.c_str());
            return 1;
        }
    }
    for (auto& name : out.ArchiveNames()) {
        fs::path path = fs::path(out.outDir) / name;
        // PackArchive writes straight to a path, so it gets a scratch file. The result is read
        // back and passed through WriteIfChanged, which leaves an identical archive untouched.
        fs::path tmp = path;
        tmp += ".new";
        if (!content::PackArchive(tmp.string(), out.ArchiveFiles(name))) {
            std::fprintf(stderr, "rg-content: cannot pack %s\n", name.c_str());
            return 1;
        }
        std::ifstream in(tmp, std::ios::binary);
        content::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The scratch file has to be closed before it is removed, as Windows does not normally
        // delete open files.
        in.close();
        std::error_code ec;
        fs::remove(tmp, ec);
        if (!WriteIfChanged(path, bytes)) return 1;
    }
    return 0;
}
