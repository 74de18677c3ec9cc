#pragma once
// A value of each thread, destroyed when that thread ends. A thread_local
// object with a destructor is not safe in the Windows build: MinGW's emulated
// thread storage may be freed before such destructors run, which then work
// on freed memory. This keeps each thread's value in the system's own
// per-thread slots (fiber-local storage on Windows, a pthread key on Linux),
// whose end-of-thread callback gets the value itself.
#include <cstdint>
#include <memory>

namespace quendal::plataforma {

class ClaveHilo {
public:
    using Destructor = void (*)(void*);
    // `destruir` runs at the end of each thread whose value is not null.
    explicit ClaveHilo(Destructor destruir);
    ClaveHilo(const ClaveHilo&) = delete;
    ClaveHilo& operator=(const ClaveHilo&) = delete;
    // Keep the key for the program's life (threads may end after static
    // objects are gone).
    ~ClaveHilo() = default;

    void* valor() const;
    void fijar(void* valor) const;

private:
    Destructor destruir_;
    std::uintptr_t clave_ = 0;
};

// The calling thread's T, made by `T()` on first use and destroyed when the
// thread ends. `Marca` tells apart two uses of the same type.
template <class T, class Marca = T> T& del_hilo() {
    static const ClaveHilo clave([](void* p) { delete static_cast<T*>(p); });
    if (auto* v = static_cast<T*>(clave.valor()))
        return *v;
    auto nuevo = std::make_unique<T>();
    clave.fijar(nuevo.get());
    return *nuevo.release();
}

} // namespace quendal::plataforma
