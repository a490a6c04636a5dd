// The strict data reader on its own: parse, then walk every value through every typed access
// the loaders use. Only DataError may come out.
#include "FuzzSupport.h"

using namespace marimo;

namespace {

void Walk(const DataNode& node, int depth) {
    (void)node.Path();
    (void)node.TypeName();
    try { (void)node.As<int>(); } catch (const DataError&) {}
    try { (void)node.As<float>(); } catch (const DataError&) {}
    try { (void)node.As<double>(); } catch (const DataError&) {}
    try { (void)node.As<bool>(); } catch (const DataError&) {}
    try { (void)node.As<std::string>(); } catch (const DataError&) {}
    try { node.CheckFields({"name", "kind"}); } catch (const DataError&) {}
    if (node.IsObject()) {
        for (const auto& [key, child] : node.Members()) {
            if (!node.Has(key)) abort();
            Walk(child, depth + 1);
        }
        try { (void)node.Get<int>("kind"); } catch (const DataError&) {}
        try { (void)node.GetOr<std::string>("name", "x"); } catch (const DataError&) {}
    } else if (node.IsArray()) {
        for (const DataNode& child : node.Elements()) Walk(child, depth + 1);
        try { (void)node.Index(node.Size()); } catch (const DataError&) {}
    }
    if (depth > static_cast<int>(DataFile::MAX_DEPTH)) abort();  // the reader's bound did not hold
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        Walk(DataFile::Parse(fuzz::Text(data, size), "data/fuzz.json").Root(), 0);
    } catch (const DataError&) {
    }
    return 0;
}
