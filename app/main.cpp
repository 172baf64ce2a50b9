#include <iostream>

#include "app.h"
#include "cli.h"
#include "output_file.h"
#include "quit_signals.h"
#include "settings.h"

int main(int argc, char** argv) {
  hj::OpenClosedStandardDescriptors();
  hj::InstallQuitSignals();
  std::string error;
  auto options = hj::ParseOptions(argc, argv, error);
  if (!options) {
    std::cerr << "hijaiyah: " << hj::OneLine(error) << "\n";
    return 2;
  }
  if (options->help) {
    std::cout << hj::UsageText();
    return 0;
  }
  if (options->version) {
    std::cout << "hijaiyah " << hj::settings::kVersion << "\n";
    return 0;
  }
  return hj::RunApp(*options, std::cerr);
}
