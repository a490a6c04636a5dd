#include "platform/assets/DataFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/assets/internal/DataDocument.h"

namespace marimo {
namespace {

// "line 3, column 5" for the 1-based byte offset the parser stopped at.
std::string TextPosition(std::string_view text, std::size_t byte) {
    const std::size_t end = std::min(byte == 0 ? 0 : byte - 1, text.size());
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(end - lineStart + 1);
}

// The parser's own description without its "[json.exception...] parse error at ...:" lead.
std::string ParseProblem(const std::string& what) {
    const auto lead = what.find("parse error");
    const auto colon = what.find(": ", lead == std::string::npos ? 0 : lead);
    return colon == std::string::npos ? what : what.substr(colon + 2);
}

// Watches the parse for a key repeated inside one object; the JSON library would keep the last
// one silently, and a copied entry whose first half is ignored is a bug a designer never sees.
class DuplicateKeyGuard {
public:
    explicit DuplicateKeyGuard(const std::string& name) : name_(name) {}

    bool operator()(int /*depth*/, nlohmann::json::parse_event_t event, DataJson& parsed) {
        using Event = nlohmann::json::parse_event_t;
        switch (event) {
            case Event::object_start: Push(true); break;
            case Event::array_start: Push(false); break;
            case Event::key: {
                Frame& top = frames_.back();
                top.key = parsed.get<std::string>();
                if (std::find(top.keys.begin(), top.keys.end(), top.key) != top.keys.end()) {
                    throw DataError(name_, CurrentPath(), "duplicate key \"" + top.key + "\"");
                }
                top.keys.push_back(top.key);
                break;
            }
            case Event::object_end:
            case Event::array_end:
                frames_.pop_back();
                ElementDone();
                break;
            case Event::value: ElementDone(); break;
        }
        return true;
    }

private:
    struct Frame {
        bool object = false;
        std::vector<std::string> keys;
        std::string key;
        std::size_t index = 0;
    };

    void Push(bool object) {
        frames_.emplace_back();
        frames_.back().object = object;
    }

    void ElementDone() {
        if (!frames_.empty() && !frames_.back().object) ++frames_.back().index;
    }

    std::string CurrentPath() const {
        std::string path = "$";
        for (const Frame& f : frames_) path += f.object ? DataPathStep(f.key) : "[" + std::to_string(f.index) + "]";
        return path;
    }

    const std::string& name_;
    std::vector<Frame> frames_;
};

}  // namespace

DataFile DataFile::Parse(std::string_view text, const std::string& name) {
    auto document = std::make_shared<DataDocument>();
    document->name = name;
    try {
        DuplicateKeyGuard guard(name);
        document->root = DataJson::parse(text.begin(), text.end(), std::ref(guard));
    } catch (const nlohmann::json::parse_error& e) {
        throw DataError(name, TextPosition(text, e.byte), ParseProblem(e.what()));
    }
    return DataFile(std::move(document));
}

DataFile DataFile::Load(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) throw DataError(path, "", "cannot read: is a directory");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DataError(path, "", std::string("cannot open: ") + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw DataError(path, "", std::string("cannot read: ") + std::strerror(errno));
    return Parse(text.str(), path);
}

const std::string& DataFile::Name() const { return document_->name; }

DataNode DataFile::Root() const { return DataNode(document_, AsValue(document_->root), "$"); }

}  // namespace marimo
