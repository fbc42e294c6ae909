// A rows x columns array of doubles, indices from 0, stored row-major through the module's
// allocation pair; or a uniform one, which stores the one value of all its elements. One value
// (a scalar's, a uniform array's) stands in the array itself: every symbol annotation record
// holds two arrays and is reset for each declaration.
#pragma once

#include "ItfBase/KsCItfMemory.h"
#include "ItfHostInterface/KS_Symbols.h"

#include <utility>
#include <vector>

class KsCItfArray2 {
public:
    explicit KsCItfArray2(int rows = 1, int columns = 1, double value = 0.0)
        : rows_(rows), columns_(columns), single_(value) {
        std::size_t count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
        if (count != 1)
            values_.assign(count, value);
    }

    // Every element `value`, in the space of one.
    static KsCItfArray2 uniform(int rows, int columns, double value) {
        KsCItfArray2 array(0, 0, 0.0);
        array.rows_ = rows;
        array.columns_ = columns;
        array.uniform_ = true;
        array.single_ = value;
        return array;
    }

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    bool isUniform() const { return uniform_; }
    double& operator()(int row, int column) {
        return uniform_ ? single_ : first()[static_cast<std::size_t>(row) * columns_ + column];
    }
    double operator()(int row, int column) const {
        return uniform_ ? single_ : data()[static_cast<std::size_t>(row) * columns_ + column];
    }
    const double* data() const { return values_.empty() ? &single_ : values_.data(); }
    // The array as the host reads it during one call.
    KsCConstArray2 view() const { return KsCConstArray2{rows_, columns_, data(), uniform_}; }

private:
    int rows_;
    int columns_;
    bool uniform_ = false;
    double* first() { return const_cast<double*>(std::as_const(*this).data()); }

    double single_ = 0.0; // the value when there is one
    std::vector<double, KsCItfAllocator<double>> values_;
};
