/*
 * Turns each parsed test unit into host ICode. generate and generateUnit pass every translation
 * unit to translateUnit. translateUnit gets the unit's host file and its statement table, then
 * sends each external declaration to one of three translators: function definitions, plain
 * declarations or iteration context definitions. A function definition resolves its return type,
 * declares the function and, when it is new, its parameters, then translates its body into the
 * function's own statement table. Every step uses the servers stored by init, so init must run
 * before anything else, and each step returns false on its first failure so the whole walk stops
 * there.
 */
#include "ItfICodeGenerator/KsCItfICodeGenerator.h"

#include "ItfDataType/KsCItfDataTypeServer.h"
#include "ItfFunctionServer/KsCItfFileServer.h"
#include "ItfFunctionServer/KsCItfFunctionServer.h"
#include "ItfHostInterface/KS_CodeModel.h"
#include "ItfICodeGenerator/KsCItfDeclaratorForms.h"
#include "ItfIterationContext/KsCItfIterationContextServer.h"
#include "ItfMessages/KsCItfMessages.h"
#include "ItfVariableServer/KsCItfVariableServer.h"

// The pointers are stored exactly as given and are not checked for null here. A later call through
// a null server would fail, so init must be given every server before generate or generateUnit
// runs.
bool KsCItfICodeGenerator::init(KsCItfFileServer* fileServer, KsCItfMessages* messages,
                                KsCItfDataTypeServer* dataTypeServer,
                                KsCItfVariableServer* variableServer,
                                KsCItfFunctionServer* functionServer,
                                KsCItfICodeFactory* iCodeFactory,
                                KsCItfIterationContextServer* iterationContextServer,
                                KsCCodeBlockDB* codeBlockDB) {
    fileServer_ = fileServer;
    messages_ = messages;
    dataTypeServer_ = dataTypeServer;
    variableServer_ = variableServer;
    functionServer_ = functionServer;
    iCodeFactory_ = iCodeFactory;
    iterationContextServer_ = iterationContextServer;
    codeBlockDB_ = codeBlockDB;
    return true;
}

bool KsCItfICodeGenerator::exit() {
    return true;
}

// Reports the element at `position` and returns false, so a caller can write `return
// unsupported(...)` and end its own translation in one step.
bool KsCItfICodeGenerator::unsupported(const KsCItfSrcRef* position) {
    messages_->reportTraversalError(position, "Unsupported language element");
    return false;
}

// Units are translated in their list order, and the first failing unit stops the loop, so later
// units are never translated. An application with no units gives true.
bool KsCItfICodeGenerator::generate(KsCItfApplication* application) {
    if (!application) {
        reportInternalError("KsCItfICodeGenerator", 100);
        return false;
    }
    for (KsCItfTranslationUnit* unit : application->TranslationUnit)
        if (!translateUnit(unit))
            return false;
    return true;
}

// Has the same null check as generate but its own error code, so the two entry points can be told
// apart in reports.
bool KsCItfICodeGenerator::generateUnit(KsCItfTranslationUnit* unit) {
    if (!unit) {
        reportInternalError("KsCItfICodeGenerator", 101);
        return false;
    }
    return translateUnit(unit);
}

// demandModuleFile supplies the host file for the unit's module name. The file's statement table
// and that table's symbol table must both exist, because global declarations and defined functions
// are added to them. A missing one is an internal error, and nothing of the unit is translated.
bool KsCItfICodeGenerator::translateUnit(KsCItfTranslationUnit* unit) {
    KsCIcFileId* file = nullptr;
    if (!fileServer_->demandModuleFile(unit->ModuleName, unit->getSrcRef(), file))
        return false;
    KsCIcFile* hostFile = file->getFile();
    KS_StatementTable* table = hostFile ? hostFile->getStt() : nullptr;
    if (!table || !table->getSymbolTable()) {
        reportInternalError("KsCItfICodeGenerator", 110);
        return false;
    }
    // `global` is true because declarations at this level go into the file's own table, not into a
    // code block's table.
    const Scope scope{file, table, true};
    for (KsCItfExternalDeclaration* declaration : unit->ExternalDeclaration)
        if (!translateExternalDeclaration(declaration, scope))
            return false;
    return true;
}

bool KsCItfICodeGenerator::translateExternalDeclaration(KsCItfExternalDeclaration* declaration,
                                                        const Scope& scope) {
    // The alternatives are tried in this order, and the first one that matches decides which
    // translator handles the declaration.
    if (auto* function = declaration->asExternalDeclaration_FunctionDefinition())
        return translateFunctionDefinition(function->FunctionDefinition, scope);
    if (auto* plain = declaration->asExternalDeclaration_Declaration())
        return translateDeclaration(plain->Declaration, scope);
    if (auto* context = declaration->asExternalDeclaration_IterationContextDefinition())
        return translateIterationContextDefinition(context->IterationContextDefinition);
    // A node of no known alternative: reported, and the declaration counts as done.
    reportInternalError("KsCItfICodeGenerator", 120);
    return true;
}

// Plain and annotated definitions differ only in the SmbInfo annotation, which is passed on or
// left null. Old-style definitions and those without a return type are reported as unsupported,
// and any other node is an internal error that still returns true.
bool KsCItfICodeGenerator::translateFunctionDefinition(KsCItfFunctionDefinition* definition,
                                                       const Scope& scope) {
    if (auto* plain = definition->asFunctionDefinition_Return())
        return defineFunction(plain->DeclarationSpecifiers, plain->Declarator,
                              plain->CompoundStatement, nullptr, definition->getSrcRef(), scope);
    if (auto* annotated = definition->asFunctionDefinition_Return_Qualified())
        return defineFunction(annotated->DeclarationSpecifiers, annotated->Declarator,
                              annotated->CompoundStatement, annotated->AdditionalInfo_SmbInfo,
                              definition->getSrcRef(), scope);
    if (definition->asFunctionDefinition_OldStyle_Return() ||
        definition->asFunctionDefinition_OldStyle_NoReturn() ||
        definition->asFunctionDefinition_NoReturn())
        return unsupported(definition->getSrcRef());
    reportInternalError("KsCItfICodeGenerator", 130);
    return true;
}

// The declarator must have the function form, for example "f(int a)". A bare "f", a pointer, a
// vector or a matrix declarator is reported as unsupported. The specifiers' type name is resolved
// to the return type before the function server defines the function. The function server reports
// through `created` whether the function is new.
bool KsCItfICodeGenerator::defineFunction(KsCItfDeclarationSpecifiers* specifiers,
                                          KsCItfDeclarator* declarator,
                                          KsCItfCompoundStatement* body,
                                          KsCItfAdditionalInfo_SmbInfo* smbInfo,
                                          const KsCItfSrcRef* position, const Scope& scope) {
    DeclaratorForm form;
    if (!itf::declaratorForm(declarator, form) || form.kind != DeclaratorForm::Function)
        return unsupported(position);
    ZnCXString typeName;
    if (!typeNameOf(specifiers, position, typeName))
        return false;
    KS_DataType* returnType = nullptr;
    if (!dataTypeServer_->getDataType(typeName, position, &returnType))
        return false;
    KsCParamSymbol* function = nullptr;
    bool created = false;
    if (!functionServer_->defineFunction(form.name, returnType, scope.file, smbInfo, position,
                                         function, created))
        return false;
    // A function declared before keeps the parameters of its first declaration.
    if (created && form.parameters && !declareParameters(form.parameters, function))
        return false;
    // The function gets a code block and is added as a member of the file's symbol table. Only
    // then is its body translated, into the body table the function itself provides.
    codeBlockDB_->demandCodeBlock(function);
    scope.table->getSymbolTable()->addMember(function);
    return translateBody(body, function->getBodySTT(), scope.file);
}

// Only the ParameterList alternative is accepted. Any other alternative, or a list node without a
// parameter list, is unsupported. Parameters are declared in source order, and a failure stops the
// loop with the earlier parameters already added to the function.
bool KsCItfICodeGenerator::declareParameters(KsCItfParameterTypeList* parameters,
                                             KsCParamSymbol* function) {
    auto* list = parameters->asParameterTypeList_ParameterList();
    if (!list || !list->ParameterList)
        return unsupported(parameters->getSrcRef());
    for (KsCItfParameterDeclaration* parameter : list->ParameterList->ParameterDeclaration)
        if (!declareParameter(parameter, function))
            return false;
    return true;
}

// Accepts plain and SmbInfo-annotated parameter declarations. The declarator's form chooses how
// the type is resolved and which kind of parameter variable is created: a scalar is an input, a
// pointer is an output, and vectors and matrices carry their sizes.
bool KsCItfICodeGenerator::declareParameter(KsCItfParameterDeclaration* parameter,
                                            KsCParamSymbol* function) {
    const KsCItfSrcRef* position = parameter->getSrcRef();
    KsCItfDeclarationSpecifiers* specifiers = nullptr;
    KsCItfDeclarator* declarator = nullptr;
    KsCItfAdditionalInfo_SmbInfo* smbInfo = nullptr;
    if (auto* plain = parameter->asParameterDeclaration_DeclarationSpecifiers_Declarator()) {
        specifiers = plain->DeclarationSpecifiers;
        declarator = plain->Declarator;
    } else if (auto* annotated =
                   parameter->asParameterDeclaration_DeclarationSpecifiers_Declarator_Qualified()) {
        specifiers = annotated->DeclarationSpecifiers;
        declarator = annotated->Declarator;
        smbInfo = annotated->AdditionalInfo_SmbInfo;
    } else {
        return unsupported(position);
    }
    DeclaratorForm form;
    // A declarator with the function form is not accepted as a parameter. This check is also why
    // the Function case of the switch below never runs.
    if (!itf::declaratorForm(declarator, form) || form.kind == DeclaratorForm::Function)
        return unsupported(position);
    ZnCXString typeName;
    if (!typeNameOf(specifiers, position, typeName))
        return false;

    KS_DataType* type = nullptr;
    KsCUnparamSymbol* symbol = nullptr;
    bool made = false;
    switch (form.kind) {
    case DeclaratorForm::Scalar:
        made = dataTypeServer_->getDataType(typeName, position, &type) &&
               variableServer_->createInputParameterScalar(form.name, type, smbInfo, position,
                                                           symbol);
        break;
    case DeclaratorForm::Pointer:
        // What a function writes through reaches its caller: an output parameter.
        made = dataTypeServer_->getPointerType(typeName, position, &type) &&
               variableServer_->createOutputParameterScalar(form.name, type, smbInfo, position,
                                                            symbol);
        break;
    // A declarator such as "v[4]" yields columns 4, and that count is passed both to the vector
    // type and to the parameter variable.
    case DeclaratorForm::Vector:
        made = dataTypeServer_->getVectorType(typeName, form.columns, position, &type) &&
               variableServer_->createInputParameterVector(form.name, type, form.columns,
                                                           smbInfo, position, symbol);
        break;
    // For "m[2][3]" the declarator gives rows 2 and columns 3. The same pair is passed to the
    // matrix type and to the parameter variable.
    case DeclaratorForm::Matrix:
        made = dataTypeServer_->getMatrixType(typeName, form.rows, form.columns, position,
                                              &type) &&
               variableServer_->createInputParameterMatrix(form.name, type, form.rows,
                                                           form.columns, smbInfo, position,
                                                           symbol);
        break;
    // Never reached because of the check above. `made` stays false, so the parameter would not be
    // added.
    case DeclaratorForm::Function:
        break;
    }
    // The parameter is added to the function only when both the type and the variable were made.
    // Short-circuiting means addParameter never receives a null symbol from a failed step.
    return made && functionServer_->addParameter(function, symbol, position);
}

// Reads the definition's property list. A NAME identifier gives the context's name, and a SLICE
// gives its start and end indices. A later pair with the same property overwrites an earlier one.
bool KsCItfICodeGenerator::translateIterationContextDefinition(
    KsCItfIterationContextDefinition* definition) {
    const KsCItfSrcRef* position = definition->getSrcRef();
    ZnCXString name;
    bool named = false;
    bool sliced = false;
    int startIndex = 0;
    int endIndex = 0;
    KsCItfAdditionalInfoPropertyValueList* list = definition->AdditionalInfoPropertyValueList;
    // A definition without a property list skips the loop and then fails the completeness check as
    // incomplete.
    if (list)
        for (KsCItfAdditionalInfoPropertyValue* pair : list->AdditionalInfoPropertyValue) {
            if (auto* identifier = pair->asAdditionalInfoPropertyValue_IDENTIFIER()) {
                // Any property name other than NAME on an identifier value is rejected, and the
                // whole definition fails.
                if (identifier->Property != "NAME") {
                    messages_->reportTraversalError(
                        position, "Unknown property in iteration context definition: " +
                                      identifier->Property);
                    return false;
                }
                name = identifier->Value;
                named = true;
            } else if (auto* slice = pair->asAdditionalInfoPropertyValue_Slice()) {
                if (slice->Property != "SLICE") {
                    messages_->reportTraversalError(
                        position,
                        "Unknown property in iteration context definition: " + slice->Property);
                    return false;
                }
                if (!slice->Value) {
                    reportInternalError("KsCItfICodeGenerator", 140);
                    return false;
                }
                // The slice indices are doubles. They are truncated toward zero and clamped to the
                // int range, so 3.9 becomes 3, -2.5 becomes -2 and 1e12 becomes the largest int.
                startIndex = itf::saturatedInt(slice->Value->StartIndex);
                endIndex = itf::saturatedInt(slice->Value->EndIndex);
                sliced = true;
            } else {
                messages_->reportTraversalError(
                    position, "Unknown property value pair in iteration context definition");
                return false;
            }
        }
    // Both NAME and SLICE are required. For example, NAME=ctx with SLICE 0 to 9 reaches
    // define("ctx", 0, 9), while a list holding only NAME reports an incomplete definition.
    if (!named || !sliced) {
        messages_->reportTraversalError(position, "Incomplete iteration context definition");
        return false;
    }
    return iterationContextServer_->define(name, startIndex, endIndex, position);
}

// `newBlock` is false because the function's body table already is the block that the body's
// statements belong in.
bool KsCItfICodeGenerator::translateBody(KsCItfCompoundStatement* body, KsCCodeStmTable* table,
                                         KsCIcFileId* file) {
    if (!body || !table || !table->getSymbolTable()) {
        reportInternalError("KsCItfICodeGenerator", 150);
        return false;
    }
    return translateCompound(body, table, file, false);
}
