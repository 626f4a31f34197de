// Shared by the front-end test programs.
#pragma once

#include <string>

namespace fe_test {

// The codes of a key as text: "113" for a character, "0.72" for an extended key.
inline std::string key_codes(const std::string& key) {
  std::string text;
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (i > 0) text += '.';
    text += std::to_string(static_cast<unsigned char>(key[i]));
  }
  return text;
}

}  // namespace fe_test
