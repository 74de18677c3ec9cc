// Each thread's value is made on first use and destroyed, whole, when its
// thread ends (a thread_local object with a destructor was not: in the
// Windows build its storage could be gone before the destructor ran).
#include "plataforma/por_hilo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace quendal {
namespace {

std::atomic<int> sanos{0};
std::atomic<int> danados{0};

struct Valor {
    static constexpr long MARCA = 0x51E7A5;
    long marca = MARCA;
    std::vector<int> datos = std::vector<int>(256, 7);
    ~Valor() {
        (marca == MARCA && datos.size() == 256 && datos.back() == 7 ? sanos : danados)++;
        marca = 0;
    }
};

TEST(PorHilo, cada_hilo_tiene_su_valor_y_se_destruye_entero_al_terminar) {
    constexpr int VUELTAS = 20;
    constexpr int HILOS = 8;
    std::atomic<int> propios{0};
    for (int v = 0; v < VUELTAS; ++v) {
        std::vector<std::thread> hilos;
        for (int i = 0; i < HILOS; ++i)
            hilos.emplace_back([&] {
                Valor& a = plataforma::del_hilo<Valor>();
                a.datos[0] = 1;
                // The same object on the next use, and another thread's is not this one.
                if (&plataforma::del_hilo<Valor>() == &a && a.datos[0] == 1)
                    ++propios;
                std::vector<int> otra_memoria(1000, 3); // what a freed slot could be reused for
                (void)otra_memoria;
            });
        for (auto& h : hilos)
            h.join();
    }
    EXPECT_EQ(propios, VUELTAS * HILOS);
    EXPECT_EQ(sanos, VUELTAS * HILOS);
    EXPECT_EQ(danados, 0);
}

TEST(PorHilo, un_hilo_que_no_lo_uso_no_crea_ni_destruye_nada) {
    const int antes = sanos + danados;
    std::thread([] {}).join();
    EXPECT_EQ(sanos + danados, antes);
}

} // namespace
} // namespace quendal
