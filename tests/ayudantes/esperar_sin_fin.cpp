// Does nothing until it is killed: a test's process that is alive.
#include <chrono>
#include <iostream>
#include <thread>

int main() {
    std::cout << "listo" << std::endl;
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}
