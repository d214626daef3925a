#pragma once
#include <map>
#include <string>
#include <vector>

#include "model/desktop/DesktopServices.h"

// Records every request and answers at once from its own tables; install it with ScopedDesktopServices.
class FakeDesktopServices : public DesktopServices {
public:
    struct ShownItem {
        std::string path;
        bool edit = false;
    };

    void ShowItem(const std::string& path, bool edit, DesktopAnswer answer) override {
        shown.push_back({path, edit});
        Tell(answer, outcome());
    }
    std::string CommandForExtension(const std::string& extension) override {
        asked.push_back(extension);
        const auto found = commands.find(extension);
        return found == commands.end() ? std::string() : found->second;
    }
    void OpenWithDefault(const std::string& path, DesktopAnswer answer) override {
        opened.push_back(path);
        Tell(answer, outcome());
    }
    void OpenUrl(const std::string& url, DesktopAnswer answer) override {
        urls.push_back(url);
        Tell(answer, outcome());
    }

    // What every request is answered: done, or failed for kNoProgram.
    Outcome outcome() const { return answer ? Outcome::Done() : Outcome::Failed(kNoProgram); }

    static constexpr const char* kNoProgram = "no program for it";
    bool answer = true;
    std::map<std::string, std::string> commands;  // extension without '.' -> command line
    std::vector<ShownItem> shown;
    std::vector<std::string> asked;
    std::vector<std::string> opened;
    std::vector<std::string> urls;
};
