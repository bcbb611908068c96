#pragma once
// The history of closed checks (ListKasIstr). The start keeps the history
// file's checks packed and leaves a maker here; the first use of the list
// (any read or change) makes them, or takes them from the worker making them,
// and the checks added since the start follow them. The list then holds
// every check, as if the file had been read whole at start.
#include "core/model/records.h"

#include <functional>

class HistoryCheckList {
public:
    using List = OwnedList<AListKas>;
    using Maker = std::function<List()>;

    // The whole list, every stored check made.
    List& all() const {
        if (maker_)
            make();
        return list_;
    }
    operator List&() { return all(); }
    operator const List&() const { return all(); }

    // The stored checks wait for `maker` (the checks held now are dropped, as
    // a read of the file replaces the list).
    void setStored(Maker maker) {
        list_.clear();
        maker_ = std::move(maker);
    }
    // True while the stored checks wait to be made.
    bool stored() const { return bool(maker_); }

    HistoryCheckList& operator=(List list) {
        maker_ = nullptr;
        list_ = std::move(list);
        return *this;
    }

    auto begin() const { return all().begin(); }
    auto end() const { return all().end(); }
    size_t size() const { return all().size(); }
    bool empty() const { return all().empty(); }
    std::unique_ptr<AListKas>& operator[](size_t i) const { return all()[i]; }
    std::unique_ptr<AListKas>& front() const { return all().front(); }
    std::unique_ptr<AListKas>& back() const { return all().back(); }
    void push_back(std::unique_ptr<AListKas> check) { all().push_back(std::move(check)); }
    void pop_back() { all().pop_back(); }
    void clear() {
        maker_ = nullptr;
        list_.clear();
    }

private:
    void make() const {
        List made = maker_(); // a failure keeps the maker for the next use
        maker_ = nullptr;
        made.reserve(made.size() + list_.size());
        for (auto& k : list_)
            made.push_back(std::move(k));
        list_ = std::move(made);
    }

    mutable List list_;
    mutable Maker maker_;
};
