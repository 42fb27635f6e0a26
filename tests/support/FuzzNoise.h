#pragma once
// Bytes for fuzz tests: noise in which the characters a reader looks for (the
// alphabet, which may hold NUL bytes) turn up far more often than in plain noise.

#include <cstddef>
#include <random>
#include <string>

// n bytes of plain noise.
inline std::string fuzz_bytes(std::mt19937& rng, size_t n) {
  std::uniform_int_distribution<int> byte(0, 255);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(byte(rng));
  return s;
}

template <size_t N>
std::string fuzz_noise(std::mt19937& rng, size_t n, const char (&alphabet)[N]) {
  std::uniform_int_distribution<int> pick(0, static_cast<int>(N) - 2);  // without the final NUL
  std::uniform_int_distribution<int> coin(0, 3);
  std::string s = fuzz_bytes(rng, n);
  for (char& c : s) {
    if (coin(rng)) c = alphabet[pick(rng)];
  }
  return s;
}
