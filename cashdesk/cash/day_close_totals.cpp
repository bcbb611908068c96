/*
 * Folds one record of a shift into a day-close record. A check adds its counts, discounted sums,
 * discount and service totals and role sums, while any other record counts as a deposit when its
 * cash is positive and as a withdrawal otherwise.
 */
#include "cashdesk/cash/day_close_totals.h"

#include "core/model/records_ops.h"
#include "core/settings/money.h"

#include <array>

void AddToDayClose(AListZDen& z, const AListKas& k) {
    double gross = 0;
    double net = 0;
    std::array<double, 4> roleNet{};
    // Each line at its amount as the check counts it (CheckLineSums): the
    // roles' sums add up to the check, as the reports of the same checks show.
    for (const auto& line : k.PLStol) {
        if (!line)
            continue;
        const double g = RoundMoney(line->Cena * line->Kol);
        const double next = RoundMoney(net + LineSumWithDiscount(*line, k.Skidka));
        // Each line's net is the step of the rounded running total, so the role sums add up
        // exactly to the check's net.
        const double n = RoundMoney(next - net);
        gross = RoundMoney(gross + g);
        net = next;
        // Roles 0 to 3 feed CeniK, CeniB, CeniO and CeniKs in that order, and any other role is
        // left out.
        if (line->Otvets < roleNet.size())
            roleNet[line->Otvets] = RoundMoney(roleNet[line->Otvets] + n);
    }
    z.Nalich = RoundMoney(z.Nalich + RoundMoney(k.Nalich - k.Sdacha));
    z.Avans = RoundMoney(z.Avans + k.Avans);
    z.SummaZkr = RoundMoney(RoundMoney(net + k.Obsluz) + z.SummaZkr);
    if (k.NChek > 0) {
        z.Chekov += 1;
        z.Gostey += k.Klient;
        double* fields[4] = {&z.CeniK, &z.CeniB, &z.CeniO, &z.CeniKs};
        for (size_t r = 0; r < 4; ++r)
            *fields[r] = RoundMoney(roleNet[r] + *fields[r]);
        const double discount = RoundMoney(gross - net);
        z.Summa = RoundMoney(RoundMoney(net + k.Obsluz) + z.Summa);
        // A check with a discount percent is counted here even when its lines gave no discount.
        if (k.Skidka > 0 || discount >= 0.01) {
            z.SummSkid = RoundMoney(z.SummSkid + discount);
            z.ChekSkid += 1;
            z.GostSkid += k.Klient;
        }
        if (k.Obsluz > 0) {
            z.SummObsl = RoundMoney(z.SummObsl + k.Obsluz);
            z.ChekObsl += 1;
            z.GostObsl += k.Klient;
        }
    } else if (k.Nalich > 0) {
        z.VnesenDn = RoundMoney(z.VnesenDn + k.Nalich);
        z.ChekVnes += 1;
    } else {
        // Withdrawals carry negative cash: a record with Nalich -50 adds 50 to IzyatDn.
        z.IzyatDn = RoundMoney(z.IzyatDn - k.Nalich);
        z.ChekIzyt += 1;
    }
}
