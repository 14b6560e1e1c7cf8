/*
 * Parses JSON text in two passes. The first runs Checker over it, and only text that gets through
 * is parsed again into the caller's value. Checker's stack of open containers is left as it was
 * when parsing stops, so ParseJsonFile can still ask it for the path to put in the error line.
 */
#include "game/utilities/JsonFile.h"

#include <fmt/format.h>

#include <vector>

#include "engine/core/TerminalText.h"

namespace {

using nlohmann::json;

// A first pass over the text that builds nothing: it knows where it is (one
// step per open object, the key being read, or list, the index being
// read), so an error can name the field, and it stops nesting that no data
// file needs before the tree is built.
class Checker : public nlohmann::json_sax<json> {
 public:
  bool null() override { return Next(); }
  bool boolean(bool) override { return Next(); }
  bool number_integer(number_integer_t) override { return Next(); }
  bool number_unsigned(number_unsigned_t) override { return Next(); }
  bool number_float(number_float_t, const string_t&) override { return Next(); }
  bool string(string_t&) override { return Next(); }
  bool binary(binary_t&) override { return Next(); }
  bool start_object(std::size_t) override { return Open(false); }
  // The step on top is the object that start_object pushed. Its key stays until the next one
  // replaces it, so an error just after a value still names that field.
  bool key(string_t& k) override {
    steps_.back().key = k;
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(true); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t byte, const std::string&, const nlohmann::detail::exception& e) override {
    problem_ = fmt::format("not valid JSON (byte {}): {}", byte, tr::Printable(e.what(), 300));
    return false;
  }

  [[nodiscard]] const std::string& problem() const { return problem_; }
  // An object under "tuning" holding a list, stopped at index 2 in the key "seconds", gives
  // "tuning[2].seconds". An object with no key read yet adds nothing.
  [[nodiscard]] std::string Path() const {
    std::string out;
    for (const Step& s : steps_) {
      if (s.list)
        out += fmt::format("[{}]", s.index);
      else if (!s.key.empty())
        out += (out.empty() ? "" : ".") + s.key;
    }
    return out;
  }

 private:
  struct Step {
    bool list = false;
    std::string key;
    std::size_t index = 0;
  };
  bool Open(bool list) {
    // Tested before the push: 16 open containers are accepted and the 17th is refused. Returning
    // false ends the pass.
    if (steps_.size() >= static_cast<std::size_t>(kMaxJsonDepth)) {
      problem_ = fmt::format("nested more than {} levels deep", kMaxJsonDepth);
      return false;
    }
    steps_.push_back({list, {}, 0});
    return true;
  }
  // The pop comes first, so Next counts the closed container as one finished element of the list
  // around it, if there is one.
  bool Close() {
    steps_.pop_back();
    return Next();
  }
  bool Next() {
    if (!steps_.empty() && steps_.back().list) ++steps_.back().index;
    return true;
  }
  std::vector<Step> steps_;
  std::string problem_;
};

}  // namespace

bool ParseJsonFile(const std::string& text, const std::string& fileName, json& out, std::string& error) {
  Checker checker;
  const std::string file = tr::Printable(fileName);
  if (!json::sax_parse(text, &checker)) {
    const std::string path = checker.Path();
    error = path.empty() ? fmt::format("{}: {}", file, checker.problem())
                         : fmt::format("{}: field '{}': {}", file, tr::Printable(path, 200), checker.problem());
    return false;
  }
  try {
    // A throw here happens before the assignment, so out keeps its earlier value on every failure.
    out = json::parse(text);
    return true;
  } catch (const json::exception& e) {
    error = fmt::format("{}: not valid JSON: {}", file, tr::Printable(e.what(), 300));
  }
  return false;
}
