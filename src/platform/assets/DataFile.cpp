#include "platform/assets/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <unordered_set>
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

// The library's description without its "[json.exception.kind.N] " tag and, for a parse error,
// without its own "parse error at ...:" lead (the position is given separately).
std::string LibraryProblem(const std::string& what) {
    std::string problem = what;
    if (problem.rfind("[json.exception.", 0) == 0) {
        const auto close = problem.find("] ");
        if (close != std::string::npos) problem = problem.substr(close + 2);
    }
    if (problem.rfind("parse error", 0) == 0) {
        const auto colon = problem.find(": ");
        if (colon != std::string::npos) problem = problem.substr(colon + 2);
    }
    return problem;
}

// Builds the document from the parser's events. Doing it here rather than in the library's DOM
// builder gives three things: a key repeated inside one object is an error (the library would
// keep the last one silently, and a copied entry whose first half is ignored is a bug a designer
// never sees), checked in linear time; nesting is bounded, so a hostile file cannot exhaust the
// stack of whatever walks the tree later; and every library error (a number too large for a
// double as well as bad syntax) comes back with its position.
class DocumentBuilder : public nlohmann::json_sax<DataJson> {
public:
    DocumentBuilder(DataJson& root, std::string_view text, const std::string& name)
        : root_(root), text_(text), name_(name) {}

    bool null() override { return Value(DataJson(nullptr)); }
    bool boolean(bool v) override { return Value(DataJson(v)); }
    bool number_integer(number_integer_t v) override { return Value(DataJson(v)); }
    bool number_unsigned(number_unsigned_t v) override { return Value(DataJson(v)); }
    bool number_float(number_float_t v, const string_t&) override { return Value(DataJson(v)); }
    bool string(string_t& v) override { return Value(DataJson(std::move(v))); }
    bool binary(binary_t&) override { Fail(CurrentPath(), "binary values are not JSON"); }

    bool start_object(std::size_t) override { return Open(DataJson::object(), true); }
    bool start_array(std::size_t) override { return Open(DataJson::array(), false); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }

    bool key(string_t& key) override {
        Frame& top = frames_.back();
        top.key = key;
        if (!top.keys.insert(key).second) Fail(CurrentPath(), "duplicate key \"" + key + "\"");
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
        Fail(TextPosition(text_, position), LibraryProblem(e.what()));
    }

private:
    struct Frame {
        DataJson* value = nullptr;
        bool object = false;
        std::unordered_set<std::string> keys;
        std::string key;
        std::size_t index = 0;
    };

    [[noreturn]] void Fail(const std::string& where, const std::string& problem) const {
        throw DataError(name_, where, problem);
    }

    // Places a finished value in its container (or as the root) and returns where it now lives.
    DataJson* Place(DataJson value) {
        if (frames_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Frame& top = frames_.back();
        if (top.object) {
            // Straight onto the ordered map's storage: its own insert searches every key first,
            // and the duplicate check above has already been done in constant time.
            auto& members = top.value->get_ref<DataJson::object_t&>();
            members.emplace_back(top.key, std::move(value));
            return &members.back().second;
        }
        auto& elements = top.value->get_ref<DataJson::array_t&>();
        elements.push_back(std::move(value));
        return &elements.back();
    }

    bool Value(DataJson value) {
        Place(std::move(value));
        ElementDone();
        return true;
    }

    // Array paths count elements as they end, so an error inside one names its own index.
    void ElementDone() {
        if (!frames_.empty() && !frames_.back().object) ++frames_.back().index;
    }

    bool Open(DataJson container, bool object) {
        if (frames_.size() >= DataFile::MAX_DEPTH) {
            Fail(CurrentPath(), "nested deeper than " + std::to_string(DataFile::MAX_DEPTH) + " levels");
        }
        DataJson* placed = Place(std::move(container));
        frames_.emplace_back();
        frames_.back().value = placed;
        frames_.back().object = object;
        return true;
    }

    bool Close() {
        frames_.pop_back();
        ElementDone();
        return true;
    }

    std::string CurrentPath() const {
        std::string path = "$";
        for (const Frame& f : frames_) path += f.object ? DataPathStep(f.key) : "[" + std::to_string(f.index) + "]";
        return path;
    }

    DataJson& root_;
    std::string_view text_;
    const std::string& name_;
    std::vector<Frame> frames_;
};

struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

DataFile DataFile::Parse(std::string_view text, const std::string& name) {
    // The JSON library stops at a NUL byte as if the text ended there, so "{...}" followed by
    // zeros or anything else would pass; no valid JSON text holds one.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
        throw DataError(name, TextPosition(text, nul + 1), "a NUL byte is not valid JSON");
    }
    auto document = std::make_shared<DataDocument>();
    document->name = name;
    try {
        DocumentBuilder builder(document->root, text, name);
        DataJson::sax_parse(text.begin(), text.end(), &builder);
    } catch (const nlohmann::json::exception& e) {
        // Anything the library raises outside its parse-error report still names the file.
        throw DataError(name, "", LibraryProblem(e.what()));
    }
    return DataFile(std::move(document));
}

DataFile DataFile::Load(const std::string& path) {
    // Non-blocking, so a FIFO in the asset folder is refused instead of waiting for a writer.
    Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0) throw DataError(path, "", std::string("cannot open: ") + std::strerror(errno));
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) throw DataError(path, "", std::string("cannot read: ") + std::strerror(errno));
    if (S_ISDIR(info.st_mode)) throw DataError(path, "", "cannot read: is a directory");
    if (!S_ISREG(info.st_mode)) throw DataError(path, "", "cannot read: not a regular file");
    const auto tooLarge = [&] {
        return DataError(path, "", "cannot read: larger than " + std::to_string(MAX_FILE_BYTES) + " bytes");
    };
    if (static_cast<std::uintmax_t>(info.st_size) > MAX_FILE_BYTES) throw tooLarge();

    // Read to the end rather than trusting the size, which may change underneath; stop one byte
    // past the cap.
    std::string text;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer, sizeof(buffer));
        if (n < 0) {
            if (errno == EINTR) continue;
            throw DataError(path, "", std::string("cannot read: ") + std::strerror(errno));
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > MAX_FILE_BYTES) throw tooLarge();
    }
    return Parse(text, path);
}

const std::string& DataFile::Name() const { return document_->name; }

DataNode DataFile::Root() const { return DataNode(document_, AsValue(document_->root), "$"); }

}  // namespace marimo
