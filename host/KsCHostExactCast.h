// Casts the report and the code model ask for nearly every object they handle.
#pragma once

#include <type_traits>
#include <typeinfo>

// `object` as `To`: the host classes `Exact...`, each derived from `To`, are told by their exact
// type, which costs far less than a cast that searches the class hierarchy; anything else still
// goes through that cast.
template <class To, class... Exact, class From> To* exactCast(From* object) {
    if (!object)
        return nullptr;
    const std::type_info& type = typeid(*object);
    To* found = nullptr;
    (void)((type == typeid(Exact)
                ? (found =
                       static_cast<std::conditional_t<std::is_const_v<From>, const Exact, Exact>*>(
                           object),
                   true)
                : false) ||
           ...);
    return found ? found : dynamic_cast<To*>(object);
}
