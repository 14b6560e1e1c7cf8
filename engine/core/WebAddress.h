#pragma once
// The one reader of web addresses: the settings check them at start-up with
// it, the URL opener refuses what it refuses, and HTTP requests take their
// host, port and path from it, so an address that starts fine also works.
#include <cstddef>
#include <string>
#include <string_view>

namespace tr {

struct WebAddress {
  bool https = false;
  std::string host;  // without IPv6 brackets
  int port = 0;      // 80 or 443 unless the address names one
  std::string path;  // path and query, starting with '/'
};

// Longest address accepted.
inline constexpr std::size_t kMaxWebAddressLength = 2048;

// Splits an absolute http or https address (scheme case-insensitive). Returns
// why it is unusable ("bad URL: it has no host"), or an empty string.
std::string ParseWebAddress(std::string_view url, WebAddress& out);

}  // namespace tr
