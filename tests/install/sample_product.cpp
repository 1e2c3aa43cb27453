/*
 * Builds the sample product that the installation tests install: fixed byte contents for its
 * program and sample files, the template sections that put them into two components, and a
 * function that places the files, the ReadMe, the registry file and the template into an
 * Installation. Pattern derives each file's bytes from a size and a seed, so a test can compare an
 * installed file with a fresh call to the same function. The file names PutSampleProduct writes
 * must match the ones the sections name: viewer.exe and notes.txt in [Option_1], and the samples
 * folder in [Option_2].
 */
#include "tests/install/sample_product.h"

namespace vk::install::testing {
namespace {

// Gives the same bytes for the same size and seed. The state starts from a fixed value plus the
// seed and takes one linear congruential step per byte. A size of 0 gives an empty string.
std::string Pattern(std::size_t size, int seed) {
  std::string bytes(size, '\0');
  std::uint32_t state = 2166136261u + static_cast<std::uint32_t>(seed);
  for (char& c : bytes) {
    state = state * 1103515245u + 12345u;
    // Only the top 8 bits are kept, because the low bits of such a step have short periods under a
    // power-of-two modulus.
    c = static_cast<char>(state >> 24);
  }
  return bytes;
}

}  // namespace

std::string ProgramBytes() { return Pattern(3000, 1); }
std::string NotesBytes() { return "Notes on Sample Viewer.\r\n"; }
// Sample 2 gets 4096 bytes and the others get 700. The seed 10 + number, for example 13 for sample
// 3, keeps every sample's bytes apart from ProgramBytes' seed 1.
std::string SampleBytes(int number) { return Pattern(number == 2 ? 4096 : 700, 10 + number); }

std::string SampleSections() {
  return "[software]\r\n"
         "name=Sample Viewer\r\n"
         "prggrp=Sample Viewer\r\n"
         "o_standard=1\r\n"
         "o_custom=1\r\n"
         "o_cd=1\r\n"
         "Opt1_name=Program\r\n"
         "Opt1_standard=1\r\n"
         "Opt1_custom=1\r\n"
         "Opt1_prgitem=1\r\n"
         "Opt2_name=Examples\r\n"
         "Opt2_custom=1\r\n"
         "reboot=0\r\n"
         "\r\n"
         "[directories]\r\n"
         "d0=C:\\Applications\\Viewer\r\n"
         "d1_1=\\bin\\\r\n"
         "\r\n"
         "[Option_1]\r\n"
         "f1=viewer.exe\r\n"
         "d1=1\r\n"
         "f2=notes.txt\r\n"
         "\r\n"
         "[Option_2]\r\n"
         "folder1=samples\r\n"
         "\r\n"
         "[prggrp]\r\n"
         "total=1\r\n"
         "o1=1\r\n"
         "f1=bin\\viewer.exe\r\n"
         "p1=Sample Viewer\r\n"
         "\r\n"
         "[extensions]\r\n"
         "total=1\r\n"
         "e1=smv\r\n"
         "n1=Sample Viewer document\r\n"
         "o1=1\r\n"
         "f1=bin\\viewer.exe\r\n"
         "\r\n"
         "[extensions_run]\r\n"
         "total=1\r\n"
         "e1=smv\r\n"
         "v1=\\bin\\viewer.exe\r\n"
         "\r\n"
         "[prggrp_run]\r\n"
         "total=2\r\n"
         "v1=\\bin\\viewer.exe\r\n"
         "p1=Sample Viewer\r\n"
         "\r\n"
         "[sysreg]\r\n"
         "total=1\r\n"
         "k1=2\r\n"
         "p1=Software\\Sample\\Viewer\r\n"
         "e1=Path\r\n"
         "b1=C:\\Applications\\Viewer\r\n"
         "\r\n"
         "[medium]\r\n"
         "registry=viewer.reg\r\n";
}

// sample3.smv sits one folder deeper than the other samples, so the folder component also holds a
// subfolder. readme.txt and viewer.reg are placed beside the template, where the readme= product
// key and [medium] registry= name them.
void PutSampleProduct(vk::testing::Installation& installation, std::string_view productKeys) {
  installation.PutProductFile("bin/viewer.exe", ProgramBytes(), kProductTime);
  installation.PutProductFile("notes.txt", NotesBytes(), kProductTime + 2);
  installation.PutProductFile("samples/sample1.smv", SampleBytes(1), kProductTime + 4);
  installation.PutProductFile("samples/sample2.smv", SampleBytes(2), kProductTime + 6);
  installation.PutProductFile("samples/more/sample3.smv", SampleBytes(3), kProductTime + 8);
  installation.PutTemplateFile("readme.txt", kSampleReadme);
  installation.PutTemplateFile("viewer.reg", kSampleRegistryFile);
  // Only the productKeys argument varies between callers; the sections stay the same for every
  // test.
  installation.WriteTemplate(SampleSections(), productKeys);
}

}  // namespace vk::install::testing
