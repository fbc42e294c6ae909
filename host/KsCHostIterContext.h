// Host iteration contexts: a slice of indices, numbered in creation order.
#pragma once

#include "ItfHostInterface/KS_IterContext.h"

#include <memory>
#include <string>
#include <vector>

// A named index slice with start and end kept as given, plus the number its factory assigned,
// which toString shows with them.
class KS_HOST_API KsCHostIterContext : public KsCCvIterContext {
public:
    KsCHostIterContext(int number, int start, int end, std::string name)
        : number_(number), start_(start), end_(end), name_(std::move(name)) {}
    ~KsCHostIterContext() override;
    // "IterContext#<number> <name>[<start>:<end>]"
    ZnCXString toString() const override;
    const std::string& name() const { return name_; }

    int number() const { return number_; }
    int start() const { return start_; }
    int end() const { return end_; }

private:
    int number_;
    int start_;
    int end_;
    std::string name_;
};

// Owns every context it creates until it is destroyed; contexts() lists them in creation order, so
// the context numbered n sits at index n-1.
class KS_HOST_API KsCHostIterContextFactory : public KsCCvIterConFactory {
public:
    ~KsCHostIterContextFactory() override;
    // The name is copied into a std::string.
    KsCCvIterContext* create(int startIndex, int endIndex, const ZnCXString& name) override;
    const std::vector<std::unique_ptr<KsCHostIterContext>>& contexts() const { return contexts_; }

private:
    std::vector<std::unique_ptr<KsCHostIterContext>> contexts_;
};
