#pragma once
#include <map>
#include <string>
#include <vector>

#include "model/desktop/DesktopServices.h"

// Records every request and answers from its own tables; install it with ScopedDesktopServices.
class FakeDesktopServices : public DesktopServices {
public:
    struct ShownItem {
        std::string path;
        bool edit = false;
    };

    bool ShowItem(const std::string& path, bool edit) override {
        shown.push_back({path, edit});
        return answer;
    }
    std::string CommandForExtension(const std::string& extension) override {
        asked.push_back(extension);
        const auto found = commands.find(extension);
        return found == commands.end() ? std::string() : found->second;
    }
    bool OpenWithDefault(const std::string& path) override {
        opened.push_back(path);
        return answer;
    }
    bool OpenUrl(const std::string& url) override {
        urls.push_back(url);
        return answer;
    }

    bool answer = true;                          // what every request returns
    std::map<std::string, std::string> commands;  // extension without '.' -> command line
    std::vector<ShownItem> shown;
    std::vector<std::string> asked;
    std::vector<std::string> opened;
    std::vector<std::string> urls;
};
