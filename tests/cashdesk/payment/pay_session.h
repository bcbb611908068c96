#pragma once
// A restaurant of one dish (borscht, 250) in a program folder of its own,
// for the tests that pay through the running program's hall buttons.
#include "core/settings/settings.h"
#include "support/program_session.h"

#include <functional>

class PaySession : public ProgramSession {
protected:
    // The restaurant written to the data file; `more` changes its settings.
    void WriteRestaurant(const std::function<void(Settings&)>& more = {}) {
        Settings& s = TheSettings();
        s.PokPriv = false;
        s.WorkMode = 1;
        s.IspDanBO = false;
        s.COb = s.COb2 = false;
        s.UbrKnOpl = false;
        s.HranKas = true;
        AddMenuDish(AddMenuType(1, QStringLiteral("Горячее")), 3, "Борщ", 250);
        if (more)
            more(s);
        SaveRestaurant();
    }
};
