#pragma once
// A large restaurant's data for the benchmarks and the start probe: a large
// menu with its card holders, a busy hall and a long history of closed
// checks, added to what the model holds.
#include "core/model/model.h"
#include "core/model/records_ops.h"

#include <QRandomGenerator>
#include <QString>

#include <memory>

namespace bench {

inline const char* const kDishes[] = {"Борщ украинский", "Пельмени домашние", "Салат Цезарь",  "Чай чёрный",
                                      "Кофе американо",  "Шашлык из свинины", "Картофель фри", "Сок апельсиновый",
                                      "Блины с икрой",   "Пиво светлое 0,5"};

// 300 tables; every table has three orders of ten lines, as at the height of
// an evening, and the shift holds 200 checks.
inline void AddBusyHall() {
    QRandomGenerator g(42);
    Model& m = TheModel();
    for (auto& table : m.ListStolK) {
        table->Prim = g.bounded(4) == 0 ? QStringLiteral("у окна") : QString();
        for (int o = 0; o < 3; ++o) {
            AListStol& order = *table->PLStol[size_t(o)];
            order.Naim_OB = QStringLiteral("Официант %1").arg(g.bounded(12));
            order.NChek = int(g.bounded(100000));
            order.Klient = quint8(1 + g.bounded(6));
            for (int i = 0; i < 10; ++i) {
                auto line = std::make_unique<AListStolB>();
                InitOrderLine(*line);
                const int d = int(g.bounded(10));
                line->ID = 3 * (d + 1);
                line->Naim_nBl = QString::fromUtf8(kDishes[d]);
                line->Kol = 1 + g.bounded(3);
                line->Cena = 50 + 10 * d;
                line->EdIzm = QStringLiteral("шт");
                line->Otvets = quint8(d % 2);
                line->BilPet = line->Kol;
                if (g.bounded(5) == 0)
                    line->Modif = QStringLiteral("без лука");
                order.PLStol.push_back(std::move(line));
            }
        }
    }
    for (int k = 0; k < 200; ++k) {
        auto check = std::make_unique<AListKas>();
        check->Naim_OB = QStringLiteral("Официант %1").arg(k % 12);
        check->Dat = 46371 + k / 1000.0;
        check->NChek = k + 1;
        check->Summa = 1000 + k;
        for (int i = 0; i < 5; ++i) {
            auto line = std::make_unique<AListStolB>();
            line->Naim_nBl = QString::fromUtf8(kDishes[(k + i) % 10]);
            line->Cena = 100;
            check->PLStol.push_back(std::move(line));
        }
        m.ListKas.push_back(std::move(check));
    }
}

// A large menu: `types` dish types of 100 dishes, `holders` card holders,
// 40 staff. 250 types make the 25,000 dishes of a real data file of 1 MB.
inline void AddLargeMenu(int types, int holders) {
    QRandomGenerator g(11);
    Model& m = TheModel();
    for (int t = 0; t < types; ++t) {
        auto type = std::make_unique<AListTip>();
        type->ID = t + 1;
        type->Naim_Tip = QStringLiteral("Раздел %1").arg(t);
        for (int d = 0; d < 100; ++d) {
            auto dish = std::make_unique<AListBl>();
            dish->ID = 3 * (t * 100 + d + 1);
            dish->Naim_Bl = QString::fromUtf8(kDishes[g.bounded(10)]) + QStringLiteral(" №%1").arg(d);
            dish->Naim_nBl = dish->Naim_Bl;
            dish->Naim_ED = QStringLiteral("порц");
            dish->Cena = 100 + g.bounded(900);
            dish->Porciy = 250;
            dish->Strih = QString::number(4600000000000ull + g.bounded(1000000));
            type->Bludi.push_back(std::move(dish));
        }
        m.ListTip.push_back(std::move(type));
    }
    for (int k = 0; k < holders; ++k) {
        auto holder = std::make_unique<AListKlSkid>();
        holder->ID = k + 1;
        holder->FIO = QStringLiteral("Гость %1 Иванович").arg(k);
        holder->Tel = QStringLiteral("+7 900 %1").arg(1000000 + k);
        holder->Kod = QString::number(100000 + k);
        holder->Skidka = quint8(k % 15);
        m.ListKlSkid.push_back(std::move(holder));
    }
    for (int k = 0; k < 40; ++k) {
        auto ob = std::make_unique<AListOB>();
        ob->ID = k + 1;
        ob->Naim_OB = QStringLiteral("Официант %1").arg(k);
        ob->Parol = QString::number(1000 + k);
        m.ListOB.push_back(std::move(ob));
    }
}

// Ten days of a busy local workstation: 1500 closed checks of five lines
// (or `checks` of them).
inline void AddHistory(int checks) {
    for (int k = 0; k < checks; ++k) {
        auto check = std::make_unique<AListKas>();
        check->Naim_OB = QStringLiteral("Официант %1").arg(k % 12);
        check->Dat = 46361 + k / 150.0;
        check->NChek = k + 1;
        check->NStol = k % 300;
        check->Summa = 1000 + k;
        check->Sum_Itg = 1000 + k;
        for (int i = 0; i < 5; ++i) {
            auto line = std::make_unique<AListStolB>();
            line->ID = 3 * ((k + i) % 10 + 1);
            // A thousand dishes of the menu sold in turn.
            line->Naim_nBl =
                QString::fromUtf8(kDishes[(k + i) % 10]) + QStringLiteral(" №%1").arg((7 * k + 13 * i) % 100);
            line->EdIzm = QStringLiteral("шт");
            line->Cena = 100 + i;
            check->PLStol.push_back(std::move(line));
        }
        TheModel().ListKasIstr.push_back(std::move(check));
    }
}

} // namespace bench
