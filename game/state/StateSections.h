#pragma once
// The sections of the automation `state` line. Each subsystem contributes
// the keys it owns through a named section; the line is one ordered JSON
// object, so the order sections are added is the order of the keys.
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <string>
#include <vector>

class StateSections {
 public:
  // Writes a section's keys into the line.
  using Writer = std::function<void(nlohmann::ordered_json& line)>;

  // The sections of the game's own line (filled by RegisterStateSections).
  static StateSections& Game();

  // Appends a section. Adding a name that is already there replaces its
  // writer and keeps its place, so registering the same set again (a second
  // start, a test) leaves the line as it was.
  void Add(std::string name, Writer write);
  // Runs every section's writer on `line`, in the order they were added.
  void WriteAll(nlohmann::ordered_json& line) const;
  [[nodiscard]] std::vector<std::string> Names() const;

 private:
  struct Section {
    std::string name;
    Writer write;
  };
  std::vector<Section> sections_;
};
