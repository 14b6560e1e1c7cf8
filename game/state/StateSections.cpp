/*
 * Keeps named writers in a vector and runs them in turn on one shared JSON line.
 */
#include "game/state/StateSections.h"

#include <nlohmann/json.hpp>

#include <algorithm>

StateSections& StateSections::Game() {
  static StateSections sections;
  return sections;
}

void StateSections::Add(std::string name, Writer write) {
  // Adding "a", "b" and then "a" again leaves the order a, b, with a's writer replaced.
  auto same = std::find_if(sections_.begin(), sections_.end(), [&](const Section& s) { return s.name == name; });
  if (same != sections_.end())
    same->write = std::move(write);
  else
    sections_.push_back({std::move(name), std::move(write)});
}

// An empty Writer would throw std::bad_function_call here.
void StateSections::WriteAll(nlohmann::ordered_json& line) const {
  for (const auto& s : sections_) s.write(line);
}

std::vector<std::string> StateSections::Names() const {
  std::vector<std::string> names;
  names.reserve(sections_.size());
  for (const auto& s : sections_) names.push_back(s.name);
  return names;
}
