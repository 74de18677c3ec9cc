/*
 * Implements `ClaveHilo` with each system's per-thread slots. On Windows, each thread's slot holds
 * a heap `Nodo` that pairs the value with its destructor, because the fiber-local callback
 * receives only the slot's contents. On Linux, the destructor goes straight to pthread_key_create.
 * `del_hilo` calls `valor()` and, on a thread's first use, `fijar()`.
 */
#include "plataforma/por_hilo.h"

#include <new>

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace quendal::plataforma {

#ifdef _WIN32

namespace {

// What a thread's slot holds: the value and how to destroy it.
struct Nodo {
    ClaveHilo::Destructor destruir;
    void* valor;
};

VOID NTAPI al_terminar(PVOID p) {
    auto* nodo = static_cast<Nodo*>(p);
    // A null value is skipped and only the node is freed. This happens after `fijar(nullptr)` on a
    // slot that already has a node.
    if (nodo->valor)
        nodo->destruir(nodo->valor);
    delete nodo;
}

} // namespace

ClaveHilo::ClaveHilo(Destructor destruir) : destruir_(destruir) {
    const DWORD indice = FlsAlloc(al_terminar);
    if (indice == FLS_OUT_OF_INDEXES)
        throw std::bad_alloc();
    clave_ = indice;
}

void* ClaveHilo::valor() const {
    const auto* nodo = static_cast<const Nodo*>(FlsGetValue(static_cast<DWORD>(clave_)));
    return nodo ? nodo->valor : nullptr;
}

void ClaveHilo::fijar(void* valor) const {
    // An existing node is reused, even for a null value, so the end-of-thread callback still frees
    // it.
    if (auto* nodo = static_cast<Nodo*>(FlsGetValue(static_cast<DWORD>(clave_)))) {
        nodo->valor = valor;
        return;
    }
    // Storing null in an empty slot needs no node at all.
    if (!valor)
        return;
    auto* nodo = new Nodo{destruir_, valor};
    if (!FlsSetValue(static_cast<DWORD>(clave_), nodo)) {
        delete nodo;
        throw std::bad_alloc();
    }
}

#else

ClaveHilo::ClaveHilo(Destructor destruir) : destruir_(destruir) {
    pthread_key_t clave;
    // At thread exit, pthread calls `destruir_` only for a value that is not null.
    if (pthread_key_create(&clave, destruir_) != 0)
        throw std::bad_alloc();
    clave_ = static_cast<std::uintptr_t>(clave);
}

void* ClaveHilo::valor() const {
    return pthread_getspecific(static_cast<pthread_key_t>(clave_));
}

void ClaveHilo::fijar(void* valor) const {
    if (pthread_setspecific(static_cast<pthread_key_t>(clave_), valor) != 0)
        throw std::bad_alloc();
}

#endif

} // namespace quendal::plataforma
