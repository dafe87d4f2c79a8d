#include "app/cli/pngpage.h"

#include <dlfcn.h>

#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace flarecal::cli {
namespace {

namespace fs = std::filesystem;

// Where the module is looked for: beside the program (the build tree), then in the library folder
// of the installation the program runs from, then in that of the prefix it was built for.
std::vector<fs::path> ModuleCandidates()
{
    std::vector<fs::path> candidates;
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        candidates.push_back(self.parent_path() / kPngModuleFile);
        candidates.push_back((self.parent_path() / FLARECAL_PNG_MODULE_FROM_BINDIR / kPngModuleFile).lexically_normal());
    }
    const fs::path installed = fs::path(FLARECAL_PNG_MODULE_DIR) / kPngModuleFile;
    if (candidates.empty() || candidates.back() != installed) {
        candidates.push_back(installed);
    }
    return candidates;
}

struct PngModule {
    PngModulePaint *paint = nullptr;
    std::string error;  // why there is no `paint`
};

PngModule Load()
{
    PngModule module;
    for (const fs::path &candidate : ModuleCandidates()) {
        std::error_code error;
        if (!fs::exists(candidate, error)) {
            continue;
        }
        // Kept loaded to the end: Qt is not made to be unloaded.
        void *handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char *reason = dlerror();
            module.error = "PNG output needs the painting module " + candidate.string() + ", which cannot be loaded (" +
                           (reason != nullptr ? reason : "unknown reason") + "); write an .svg file instead";
            return module;
        }
        auto *version = reinterpret_cast<PngModuleVersion *>(dlsym(handle, kPngModuleVersionSymbol));
        auto *paint = reinterpret_cast<PngModulePaint *>(dlsym(handle, kPngModulePaintSymbol));
        if (version == nullptr || paint == nullptr || std::string_view(version()) != FLARECAL_VERSION) {
            module.error = "the painting module " + candidate.string() + " is not the one of Flarecal " FLARECAL_VERSION
                           "; write an .svg file instead";
            return module;
        }
        module.paint = paint;
        return module;
    }
    module.error = std::string("PNG output needs the painting module ") + kPngModuleFile +
                   ", which is neither beside flarecal-cli nor in " FLARECAL_PNG_MODULE_DIR
                   " (built without Qt, or not installed); write an .svg file instead";
    return module;
}

}  // namespace

bool PaintPngPage(int width, int height, const std::function<void(Canvas &)> &draw, std::string &png,
                  std::string &error)
{
    static const PngModule module = Load();
    if (module.paint == nullptr) {
        error = module.error;
        return false;
    }
    return module.paint(width, height, draw, png, error);
}

}  // namespace flarecal::cli
