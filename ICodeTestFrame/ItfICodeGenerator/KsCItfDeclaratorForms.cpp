/*
 * Recognises a restricted subset of C declaration syntax in parse-tree nodes and reduces it to
 * plain data: a type name from its specifiers, a declarator's shape (scalar, single pointer,
 * function, vector or matrix) with its name and widths, and numeric constant initialisers.
 * Constants are found by descending each grammar level through its single-child alternative down
 * to a literal, optionally negated once. Any other form makes the helpers return false rather than
 * being evaluated. Widths must be whole numbers from 1 to kMaxWidth, and saturatedInt clamps a
 * double into int range.
 */
#include "ItfICodeGenerator/KsCItfDeclaratorForms.h"

#include <climits>
#include <cmath>

namespace itf {

namespace {

// Widths of vectors and matrices the code model accepts: its data dictionary's limit.
constexpr double kMaxWidth = 16777216.0;

// Maps a single keyword specifier to its spelling. Any specifier kind not listed here gives
// nullptr, which callers treat as unsupported.
const char* keywordOf(KsCItfTypeSpecifier* specifier) {
    if (specifier->asTypeSpecifier_VOID())
        return "void";
    if (specifier->asTypeSpecifier_CHAR())
        return "char";
    if (specifier->asTypeSpecifier_SHORT())
        return "short";
    if (specifier->asTypeSpecifier_INT())
        return "int";
    if (specifier->asTypeSpecifier_LONG())
        return "long";
    if (specifier->asTypeSpecifier_FLOAT())
        return "float";
    if (specifier->asTypeSpecifier_DOUBLE())
        return "double";
    if (specifier->asTypeSpecifier_SIGNED())
        return "signed";
    if (specifier->asTypeSpecifier_UNSIGNED())
        return "unsigned";
    return nullptr;
}

// Distinguishes the two words that may only stand first in a two-word type name.
bool isSignedness(std::string_view word) {
    return word == "signed" || word == "unsigned";
}

// The integer types that "signed" and "unsigned" may precede.
bool takesSignedness(std::string_view word) {
    return word == "char" || word == "short" || word == "int" || word == "long";
}

// The range test is negated rather than written as two failing comparisons, so NaN is also
// rejected, since every comparison with NaN is false. For example, 4.0 gives width 4, while 2.5,
// 0.0 and -3.0 fail.
bool validWidth(double value, int& width) {
    if (!(value >= 1.0 && value <= kMaxWidth) || value != std::floor(value))
        return false;
    width = static_cast<int>(value);
    return true;
}

// A null expression, such as an array declared with empty brackets, fails before any value is
// read.
bool widthOf(KsCItfConstantExpression* expression, int& width) {
    auto* conditional = expression ? expression->asConstantExpression_ConditionalExpression()
                                   : nullptr;
    double value = 0.0;
    return conditional && constantValue(conditional->ConditionalExpression, value) &&
           validWidth(value, width);
}

} // namespace

// Accepts one or two specifiers. With one: a typedef name, "struct Tag", "enum Tag", or a single
// non-signedness keyword. With two: signedness followed by an integer type, e.g. {unsigned, char}
// gives "unsigned char", while {long, long} and {int, unsigned} fail. Three or more specifiers
// always fail.
bool assembleTypeName(const KsCItfList<KsCItfTypeSpecifier*>& specifiers, ZnCXString& name) {
    if (specifiers.size() == 1) {
        KsCItfTypeSpecifier* only = specifiers.front();
        if (auto* typedefName = only->asTypeSpecifier_TYPE_NAME()) {
            name = typedefName->TypeName;
            return true;
        }
        if (auto* structSpecifier = only->asTypeSpecifier_StructOrUnionSpecifier()) {
            auto* tagOnly = structSpecifier->StructOrUnionSpecifier
                                ? structSpecifier->StructOrUnionSpecifier
                                      ->asStructOrUnionSpecifier_TagOnly()
                                : nullptr;
            // Only a tag-only struct is accepted; a union, or a struct with a member list, returns
            // false.
            if (!tagOnly || !tagOnly->StructOrUnion ||
                !tagOnly->StructOrUnion->asStructOrUnion_STRUCT())
                return false;
            name = "struct " + tagOnly->Identifier;
            return true;
        }
        if (auto* enumSpecifier = only->asTypeSpecifier_EnumSpecifier()) {
            auto* tagOnly = enumSpecifier->EnumSpecifier
                                ? enumSpecifier->EnumSpecifier->asEnumSpecifier_TagOnly()
                                : nullptr;
            if (!tagOnly)
                return false;
            name = "enum " + tagOnly->Identifier;
            return true;
        }
        const char* word = keywordOf(only);
        // A lone "signed" or "unsigned" is rejected here; these words are accepted only in the
        // two-word form below.
        if (!word || isSignedness(word))
            return false;
        name = word;
        return true;
    }
    if (specifiers.size() == 2) {
        const char* first = keywordOf(specifiers[0]);
        const char* second = keywordOf(specifiers[1]);
        if (!first || !second || !isSignedness(first) || !takesSignedness(second))
            return false;
        name = ZnCXString(first) + " " + second;
        return true;
    }
    return false;
}

// form is reset first so no field survives from an earlier call. On failure it may still hold
// partial data, e.g. a vector's name with columns left unset when the width is invalid.
bool declaratorForm(KsCItfDeclarator* declarator, KsCItfICodeGenerator::DeclaratorForm& form) {
    using Form = KsCItfICodeGenerator::DeclaratorForm;
    form = Form{};
    if (!declarator)
        return false;
    // "*p" is accepted, but "**p" fails because the pointer must be a single one, and "*f(void)"
    // fails because the inner declarator must be a bare identifier.
    if (auto* pointer = declarator->asDeclarator_Pointer_DirectDeclarator()) {
        // One plain "*" before a name.
        auto* name = pointer->DirectDeclarator
                         ? pointer->DirectDeclarator->asDirectDeclarator_IDENTIFIER()
                         : nullptr;
        if (!name || !pointer->Pointer || !pointer->Pointer->asPointer_SinglePointer())
            return false;
        form.kind = Form::Pointer;
        form.name = name->Identifier;
        return true;
    }
    auto* direct = declarator->asDeclarator_DirectDeclarator();
    KsCItfDirectDeclarator* node = direct ? direct->DirectDeclarator : nullptr;
    if (!node)
        return false;
    if (auto* name = node->asDirectDeclarator_IDENTIFIER()) {
        form.kind = Form::Scalar;
        form.name = name->Identifier;
        return true;
    }
    // The parameter list is stored as its parse node and not examined here.
    if (auto* function = node->asDirectDeclarator_ParameterTypeList()) {
        auto* name = function->DirectDeclarator
                         ? function->DirectDeclarator->asDirectDeclarator_IDENTIFIER()
                         : nullptr;
        if (!name)
            return false;
        form.kind = Form::Function;
        form.name = name->Identifier;
        form.parameters = function->ParameterTypeList;
        return true;
    }
    // For an empty parameter list such as "f()", parameters keeps its reset value.
    if (auto* function = node->asDirectDeclarator_RoundBracketsEmpty()) {
        auto* name = function->DirectDeclarator
                         ? function->DirectDeclarator->asDirectDeclarator_IDENTIFIER()
                         : nullptr;
        if (!name)
            return false;
        form.kind = Form::Function;
        form.name = name->Identifier;
        return true;
    }
    // The innermost brackets give the rows: for "m[3][4]" the outer node carries 4 (columns) and
    // the inner node carries 3 (rows). Three or more dimensions find no identifier and fail.
    if (auto* outer = node->asDirectDeclarator_SquareBrackets()) {
        KsCItfDirectDeclarator* inner = outer->DirectDeclarator;
        if (auto* name = inner ? inner->asDirectDeclarator_IDENTIFIER() : nullptr) {
            form.kind = Form::Vector;
            form.name = name->Identifier;
            return widthOf(outer->ConstantExpression, form.columns);
        }
        auto* rows = inner ? inner->asDirectDeclarator_SquareBrackets() : nullptr;
        auto* name = rows && rows->DirectDeclarator
                         ? rows->DirectDeclarator->asDirectDeclarator_IDENTIFIER()
                         : nullptr;
        if (!name)
            return false;
        form.kind = Form::Matrix;
        form.name = name->Identifier;
        return widthOf(rows->ConstantExpression, form.rows) &&
               widthOf(outer->ConstantExpression, form.columns);
    }
    return false;
}

namespace {

// Descends through the single-child alternative of each level down to the cast expression.
KsCItfCastExpression* castOf(KsCItfConditionalExpression* expression) {
    // Any operator at any level, such as "1+2" at the additive level or a conditional "a?b:c",
    // takes another alternative, so the chain ends in nullptr.
    auto* a = expression ? expression->asConditionalExpression_LogicalOrExpression() : nullptr;
    auto* b = a && a->LogicalOrExpression
                  ? a->LogicalOrExpression->asLogicalOrExpression_LogicalAndExpression()
                  : nullptr;
    auto* c = b && b->LogicalAndExpression
                  ? b->LogicalAndExpression->asLogicalAndExpression_InclusiveOrExpression()
                  : nullptr;
    auto* d = c && c->InclusiveOrExpression
                  ? c->InclusiveOrExpression->asInclusiveOrExpression_ExclusiveOrExpression()
                  : nullptr;
    auto* e = d && d->ExclusiveOrExpression
                  ? d->ExclusiveOrExpression->asExclusiveOrExpression_AndExpression()
                  : nullptr;
    auto* f = e && e->AndExpression ? e->AndExpression->asAndExpression_EqualityExpression()
                                    : nullptr;
    auto* g = f && f->EqualityExpression
                  ? f->EqualityExpression->asEqualityExpression_RelationalExpression()
                  : nullptr;
    auto* h = g && g->RelationalExpression
                  ? g->RelationalExpression->asRelationalExpression_ShiftExpression()
                  : nullptr;
    auto* i = h && h->ShiftExpression ? h->ShiftExpression->asShiftExpression_AdditiveExpression()
                                      : nullptr;
    auto* j = i && i->AdditiveExpression
                  ? i->AdditiveExpression->asAdditiveExpression_MultiplicativeExpression()
                  : nullptr;
    auto* k = j && j->MultiplicativeExpression
                  ? j->MultiplicativeExpression->asMultiplicativeExpression_CastExpression()
                  : nullptr;
    return k ? k->CastExpression : nullptr;
}

// Allows at most one leading minus. "-5" gives -5.0; "- -5" fails because the recursive call
// forbids negation; "+5" fails because only the minus operator is accepted. A cast such as
// "(int)5" fails because only the unary-expression alternative is followed.
bool constantOfCast(KsCItfCastExpression* cast, bool negationAllowed, double& value) {
    auto* unaryLevel = cast ? cast->asCastExpression_UnaryExpression() : nullptr;
    KsCItfUnaryExpression* unary = unaryLevel ? unaryLevel->UnaryExpression : nullptr;
    if (!unary)
        return false;
    if (auto* negated = unary->asUnaryExpression_UnaryOperator_CastExpression()) {
        if (!negationAllowed || !negated->UnaryOperator ||
            !negated->UnaryOperator->asUnaryOperator_Minus())
            return false;
        if (!constantOfCast(negated->CastExpression, false, value))
            return false;
        value = -value;
        return true;
    }
    auto* postfixLevel = unary->asUnaryExpression_PostfixExpression();
    auto* primaryLevel = postfixLevel && postfixLevel->PostfixExpression
                             ? postfixLevel->PostfixExpression->asPostfixExpression_PrimaryExpression()
                             : nullptr;
    auto* constant = primaryLevel && primaryLevel->PrimaryExpression
                         ? primaryLevel->PrimaryExpression->asPrimaryExpression_CONSTANT()
                         : nullptr;
    if (!constant)
        return false;
    // The literal's stored constant is taken as is; no range or type check happens here.
    value = constant->Constant;
    return true;
}

} // namespace

// The top-level call allows one negation; nested calls inside constantOfCast do not.
bool constantValue(KsCItfConditionalExpression* expression, double& value) {
    return constantOfCast(castOf(expression), true, value);
}

// An assignment expression counts only in its plain conditional form; an actual assignment fails.
bool constantValue(KsCItfAssignmentExpression* expression, double& value) {
    auto* conditional = expression ? expression->asAssignmentExpression_ConditionalExpression()
                                   : nullptr;
    return conditional && constantValue(conditional->ConditionalExpression, value);
}

// A braced initializer is not a scalar and fails here, which listInitializer relies on to reject
// nesting.
bool scalarInitializer(KsCItfInitializer* initializer, double& value) {
    auto* expression = initializer ? initializer->asInitializer_AssignmentExpression() : nullptr;
    return expression && constantValue(expression->AssignmentExpression, value);
}

namespace {

// Accepts both "{1,2}" and the trailing-comma form "{1,2,}", which have separate alternatives.
KsCItfInitializerList* listOf(KsCItfInitializer* initializer) {
    if (!initializer)
        return nullptr;
    if (auto* list = initializer->asInitializer_InitializerList())
        return list->InitializerList;
    if (auto* list = initializer->asInitializer_InitializerList_Comma())
        return list->InitializerList;
    return nullptr;
}

} // namespace

// Values are appended to whatever values already holds. On failure, the elements pushed before the
// bad one remain.
bool listInitializer(KsCItfInitializer* initializer, KsCItfICodeGenerator::Values& values) {
    KsCItfInitializerList* list = listOf(initializer);
    if (!list)
        return false;
    for (KsCItfInitializer* element : list->Initializer) {
        double value = 0.0;
        if (!scalarInitializer(element, value))
            return false;
        values.push_back(value);
    }
    return true;
}

// Each row must itself be a braced list of scalars. "{{1,2},{3}}" appends 1, 2, 3 to values and 2,
// 1 to rowLengths, so rows of unequal length pass here. A flat "{1,2}" fails because its elements
// are not lists.
bool matrixInitializer(KsCItfInitializer* initializer, KsCItfICodeGenerator::Values& values,
                       std::vector<int, KsCItfAllocator<int>>& rowLengths) {
    KsCItfInitializerList* rows = listOf(initializer);
    if (!rows)
        return false;
    for (KsCItfInitializer* row : rows->Initializer) {
        std::size_t before = values.size();
        if (!listInitializer(row, values))
            return false;
        // Each row's length is the growth of values across its listInitializer call, so values
        // already present beforehand are not counted.
        rowLengths.push_back(static_cast<int>(values.size() - before));
    }
    return true;
}

// Conversion that clamps instead of overflowing: NaN gives 0, 3e10 gives INT_MAX, and -2.7 gives
// -2 by truncation toward zero. Values exactly at either bound map to that bound.
int saturatedInt(double value) {
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(value);
}

} // namespace itf
