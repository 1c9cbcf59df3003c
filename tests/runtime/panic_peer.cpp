// A process that ends abnormally after installing the panic hook; its
// panic.log line is checked by the tests.
//   panic_peer            the main thread throws
//   panic_peer terminate  std::terminate with no exception in flight
//   panic_peer fault      a fault the program cannot go on after
#include <cstring>
#include <exception>
#include <stdexcept>

#include "runtime/panic_log.hpp"
#include "win/fault.hpp"

int main(int argc, char** argv) {
    app::install_panic_hook();
    if (argc == 2 && std::strcmp(argv[1], "terminate") == 0) std::terminate();
    if (argc == 2 && std::strcmp(argv[1], "fault") == 0) win::end_with_fault("could not retrieve random bytes for uuid: x");
    throw std::runtime_error("主スレッドの失敗");
}
