// A process whose main thread fails unexpectedly after installing the panic
// hook; its panic.log line is checked by the tests.
#include <stdexcept>

#include "runtime/panic_log.hpp"

int main() {
    app::install_panic_hook();
    throw std::runtime_error("主スレッドの失敗");
}
