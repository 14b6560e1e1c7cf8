/*
 * Splits an http or https address into scheme, host, port and path in one pass from left to right,
 * returning a message at the first thing it refuses. The parts are collected in a local value and
 * moved to the caller at the end, so a refused address leaves the output untouched.
 */
#include "engine/core/WebAddress.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace tr {

std::string ParseWebAddress(std::string_view url, WebAddress& out) {
  if (url.size() > kMaxWebAddressLength)
    return fmt::format("bad URL: it is longer than {} characters", kMaxWebAddressLength);
  // The cast keeps bytes from 0x80 up from counting as negative where char is signed, so UTF-8
  // text is not taken for control characters.
  if (std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7f; }))
    return "bad URL: it contains spaces or control characters";
  const std::size_t sep = url.find("://");
  if (sep == std::string_view::npos || sep == 0) return "bad URL: it has no scheme (expected http:// or https://)";
  // The cut bounds the scheme quoted in the message; both accepted schemes are far shorter than
  // 16, so it cannot make a wrong one match.
  std::string scheme(url.substr(0, std::min<std::size_t>(sep, 16)));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "http" && scheme != "https")
    return fmt::format("unsupported scheme \"{}\": only http and https are allowed", scheme);
  WebAddress a;
  a.https = scheme == "https";

  const std::size_t start = sep + 3;
  // The authority ends at the first of these or, as npos is the largest value, at the end of the
  // address.
  const std::size_t end = std::min(url.find_first_of("/?#", start), url.size());
  const std::string_view authority = url.substr(start, end - start);
  if (authority.find('@') != std::string_view::npos) return "bad URL: credentials in the address are not supported";
  std::string_view host = authority, port;
  // Brackets are handled first because an IPv6 host holds colons itself: "[::1]:8080" gives host
  // "::1" and port "8080".
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return "bad URL: unclosed '[' in the host";
    host = authority.substr(1, close - 1);
    const std::string_view rest = authority.substr(close + 1);
    if (!rest.empty() && rest.front() != ':') return "bad URL: unexpected text after the host";
    if (!rest.empty()) port = rest.substr(1);
  } else if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  if (host.empty()) return "bad URL: it has no host";
  a.host = std::string(host);
  a.port = a.https ? 443 : 80;
  if (!port.empty()) {
    if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return "bad URL: the port is not a number";
    a.port = 0;
    for (char c : port) a.port = a.port * 10 + (c - '0');
    if (a.port < 1 || a.port > 65535) return "bad URL: the port is out of range";
  }

  std::string_view path = url.substr(end);
  path = path.substr(0, path.find('#'));
  // The fragment is gone by now; a bare query gets its slash, so "?q=1" becomes "/?q=1".
  a.path = (path.empty() || path.front() != '/') ? "/" + std::string(path) : std::string(path);
  out = std::move(a);
  return {};
}

}  // namespace tr
