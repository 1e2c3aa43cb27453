#pragma once
// The benchmarks' sample product: files of words and binary runs mixed, so
// that the encoders have work of both kinds, in forty folders, with sizes
// from a tenth of the mean to nearly twice it, summing to the total. The
// same seed gives the same product on every machine.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_random.h"

namespace vk::bench {

inline std::string SampleContent(Random& random, std::size_t size) {
  static const char* const kWords[] = {"setup ",     "volume ", "archive ", "program ", "the ",
                                       "component ", "folder ", "of ",      "\r\n"};
  std::string content;
  content.reserve(size + 16);
  while (content.size() < size) {
    if (random.Below(4) == 0) {
      for (int i = 0; i < 64; ++i) content.push_back(static_cast<char>(random.Next()));
    } else {
      content += kWords[random.Below(9)];
    }
  }
  content.resize(size);
  return content;
}

// Writes files numbered 0 .. files-1 as folderN/fileM.dat below product
// (N = M mod 40); returns the bytes written.
inline std::int64_t WriteSampleProduct(const std::filesystem::path& product, int files,
                                       std::int64_t totalBytes) {
  Random random(1);
  const std::int64_t mean = totalBytes / files;
  std::int64_t written = 0;
  for (int number = 0; number < files; ++number) {
    const std::size_t size =
        number == files - 1
            ? static_cast<std::size_t>(totalBytes - written)
            : static_cast<std::size_t>(mean / 10 + random.Next() % (mean * 9 / 5));
    const std::filesystem::path file = product / ("folder" + std::to_string(number % 40)) /
                                       ("file" + std::to_string(number) + ".dat");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << SampleContent(random, size);
    written += static_cast<std::int64_t>(size);
  }
  return written;
}

}  // namespace vk::bench
