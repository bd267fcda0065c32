// Module lsqlite3: databases and prepared statements.

#include <sqlite3.h>

#include <lua.hpp>
#include <memory>

#include "engine/foundation/NumberCast.h"
#include "engine/scripting/host/runtime/LuaState.h"
#include "game/extras/Extras.h"

namespace engine::extra {
namespace {

// luaL_checkudata compares the metatable registered under this name, so a statement passed where a
// database is expected raises a Lua error.
constexpr const char* kDatabaseType = "sqlite database";
constexpr const char* kStatementType = "sqlite statement";

// Each userdata is the library's handle, or null once closed. A closed database lingers inside the library until its
// last statement is finalised, so the two can be collected in any order.

template <class Handle>
Handle*& handleAt(lua_State* L, int index, const char* type) {
    // Answers a reference into the userdata, which lets close and finalize clear the handle in
    // place.
    return *static_cast<Handle**>(luaL_checkudata(L, index, type));
}

// Leaves the new userdata on top of the stack. The reference points into it, so it holds only
// while Lua can still reach the userdata.
template <class Handle>
Handle*& pushHandle(lua_State* L, const char* type) {
    // The handle is null before the metatable is attached, because from then on __gc may read it.
    Handle*& handle = *static_cast<Handle**>(lua_newuserdata(L, sizeof(Handle*))) = nullptr;
    luaL_getmetatable(L, type);
    lua_setmetatable(L, -2);
    return handle;
}

// Raises a Lua error for a closed database, so callers never get null. The close method goes to
// handleAt instead, as it must accept a closed one.
sqlite3* database(lua_State* L) {
    sqlite3* handle = handleAt<sqlite3>(L, 1, kDatabaseType);
    luaL_argcheck(L, handle, 1, "attempt to use closed sqlite database");
    return handle;
}

sqlite3_stmt* statement(lua_State* L, int index = 1) {
    sqlite3_stmt* handle = handleAt<sqlite3_stmt>(L, index, kStatementType);
    luaL_argcheck(L, handle, 1, "attempt to use closed sqlite statement");
    return handle;
}

// Lua numbers are doubles, so a row id or count beyond 2^53 may be rounded.
int answer(lua_State* L, std::int64_t number) {
    lua_pushnumber(L, static_cast<lua_Number>(number));
    return 1;
}

// Rows

void pushColumn(lua_State* L, sqlite3_stmt* row, int column) {
    // The type is asked for before the value is read, since reading may convert the column and
    // leave its type undefined. Text and blobs fall through to the code below.
    switch (sqlite3_column_type(row, column)) {
        case SQLITE_NULL: return lua_pushnil(L);
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: return lua_pushnumber(L, sqlite3_column_double(row, column));
    }
    // A blob of zero length comes back as null, which becomes an empty string here rather than
    // nil.
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row, column));
    lua_pushlstring(L, bytes ? bytes : "", sqlite3_column_bytes(row, column));
}

// A row with id 7 and name "x" becomes {7, "x"}, {id = 7, name = "x"}, or the two results 7 and
// "x".
enum class RowForm { Array, Named, Unpacked };

int pushRow(lua_State* L, sqlite3_stmt* row, RowForm form) {
    // This is 0 while the statement has no current row, so asking for values before step gives an
    // empty table, or no results when unpacked.
    const int columns = sqlite3_data_count(row);
    luaL_checkstack(L, columns + 2, "too many columns");
    if (form != RowForm::Unpacked) lua_newtable(L);
    for (int column = 0; column < columns; ++column) {
        pushColumn(L, row, column);
        // SQLite counts columns from 0 and Lua arrays from 1. A NULL column leaves its slot empty.
        if (form == RowForm::Array) lua_rawseti(L, -2, column + 1);
        // When two columns share a name, the later one replaces the earlier.
        if (form == RowForm::Named) lua_setfield(L, -2, sqlite3_column_name(row, column));
    }
    return form == RowForm::Unpacked ? columns : 1;
}

// The iterator that Lua's for loop calls with the statement as its first argument. It ignores the
// loop's control value, as the statement itself remembers the current row.
template <RowForm form>
int nextRow(lua_State* L) {
    sqlite3_stmt* rows = statement(L);
    if (sqlite3_step(rows) == SQLITE_ROW) return pushRow(L, rows, form);
    // Resetting repeats the error of the failed step, or answers OK after the last row, and leaves
    // the statement ready to run again. No results end the loop.
    const int code = sqlite3_reset(rows);
    return code == SQLITE_OK ? 0 : luaL_error(L, "%s", sqlite3_errstr(code));
}

/// Answers an iterator over the statement on top of the stack.
template <RowForm form>
int iterate(lua_State* L) {
    // The function goes below the statement, giving the for loop its iterator and then its state.
    lua_pushcfunction(L, nextRow<form>);
    lua_insert(L, -2);
    return 2;
}

// Statements

int bindArgument(lua_State* L, sqlite3_stmt* target, int parameter, int index, bool asBlob = false) {
    // A missing value binds NULL just as nil does.
    switch (lua_type(L, index)) {
        case LUA_TNONE:
        case LUA_TNIL: return sqlite3_bind_null(target, parameter);
        case LUA_TBOOLEAN: return sqlite3_bind_int(target, parameter, lua_toboolean(L, index));
        case LUA_TNUMBER: {
            const double number = lua_tonumber(L, index);
            // A number that survives the trip through an integer is bound as one: 3.0 is stored as
            // 3, while 2.5 stays a double.
            const auto whole = numberCast<std::int64_t>(number);
            return static_cast<double>(whole) == number ? sqlite3_bind_int64(target, parameter, whole)
                                                        : sqlite3_bind_double(target, parameter, number);
        }
    }
    std::size_t size = 0;
    // Raises a Lua error for tables, functions and other values that have no text.
    // SQLITE_TRANSIENT makes SQLite copy the bytes, as Lua may collect the string before the
    // statement runs.
    const char* bytes = luaL_checklstring(L, index, &size);
    return asBlob ? sqlite3_bind_blob64(target, parameter, bytes, size, SQLITE_TRANSIENT)
                  : sqlite3_bind_text64(target, parameter, bytes, size, SQLITE_TRANSIENT, SQLITE_UTF8);
}

// Takes the parameter's number, from 1, and then the value. The blob form changes only how strings
// are bound.
template <bool asBlob>
int bind(lua_State* L) {
    return answer(L, bindArgument(L, statement(L), numberCast<int>(luaL_checknumber(L, 2)), 3, asBlob));
}

int bindValues(lua_State* L) {
    sqlite3_stmt* target = statement(L);
    const int count = lua_gettop(L) - 1;
    // SQLite answers the largest parameter number here, so a statement whose sole parameter is
    // "?3" needs three values.
    luaL_argcheck(L, count == sqlite3_bind_parameter_count(target), 2, "incorrect number of parameters to bind");
    int code = SQLITE_OK;
    // Stops at the first failure and answers its code; the parameters before it stay bound.
    // Parameter 1 is at index 2, after the statement.
    for (int parameter = 1; parameter <= count && code == SQLITE_OK; ++parameter) {
        code = bindArgument(L, target, parameter, parameter + 1);
    }
    return answer(L, code);
}

/// Takes ":name", "$name" and "@name" from the table's field, and a plain "?" from its position.
int bindNames(lua_State* L) {
    sqlite3_stmt* target = statement(L);
    luaL_checktype(L, 2, LUA_TTABLE);
    int code = SQLITE_OK;
    for (int parameter = 1; parameter <= sqlite3_bind_parameter_count(target) && code == SQLITE_OK; ++parameter) {
        const char* name = sqlite3_bind_parameter_name(target, parameter);
        // The name includes its prefix, so ":id" reads the field "id". A numbered "?3" also has a
        // name, but reads element 3 like a nameless parameter.
        if (name && *name != '?') {
            lua::pushRawField(L, 2, name + 1);
        } else {
            lua_rawgeti(L, 2, parameter);
        }
        // An absent field is nil and binds NULL. The value can be popped right away because SQLite
        // has its own copy.
        code = bindArgument(L, target, parameter, -1);
        lua_pop(L, 1);
    }
    return answer(L, code);
}

int getValue(lua_State* L) {
    const int column = numberCast<int>(luaL_checknumber(L, 2));
    // Columns count from 0 here, unlike the arrays that get_values returns. Without a current row
    // the count is 0 and any index is refused.
    luaL_argcheck(L, column >= 0 && column < sqlite3_data_count(statement(L)), 2, "index out of range");
    pushColumn(L, statement(L), column);
    return 1;
}

// Clears the userdata before finalising, so a second call, or __gc after an explicit one, passes
// null, which SQLite ignores. The code answered is that of the statement's latest failed run, if
// it failed.
int finalize(lua_State* L) {
    return answer(L, sqlite3_finalize(std::exchange(handleAt<sqlite3_stmt>(L, 1, kStatementType), nullptr)));
}

template <RowForm form>
int statementRows(lua_State* L) {
    // Called for its check alone. Dropping the extra arguments then puts the statement on top,
    // where iterate expects it.
    statement(L);
    lua_settop(L, 1);
    return iterate<form>(L);
}

// The step method hands its code to the script, so errors there are answered, not raised as they
// are by the row iterators.
const luaL_Reg kStatementMethods[] = {
    {"bind", bind<false>},
    {"bind_blob", bind<true>},
    {"bind_values", bindValues},
    {"bind_names", bindNames},
    {"step", [](lua_State* L) { return answer(L, sqlite3_step(statement(L))); }},
    {"reset", [](lua_State* L) { return answer(L, sqlite3_reset(statement(L))); }},
    {"columns", [](lua_State* L) { return answer(L, sqlite3_column_count(statement(L))); }},
    {"get_value", getValue},
    {"get_values", [](lua_State* L) { return pushRow(L, statement(L), RowForm::Array); }},
    {"get_named_values", [](lua_State* L) { return pushRow(L, statement(L), RowForm::Named); }},
    {"get_uvalues", [](lua_State* L) { return pushRow(L, statement(L), RowForm::Unpacked); }},
    {"rows", statementRows<RowForm::Array>},
    {"nrows", statementRows<RowForm::Named>},
    {"urows", statementRows<RowForm::Unpacked>},
    {"finalize", finalize},
    {"__gc", finalize},
    {},
};

// Databases

/// Pushes the statement for the text at index 2; false when there is none, with the reason in the database.
bool pushStatement(lua_State* L) {
    const char* sql = luaL_checkstring(L, 2);
    // The userdata exists before SQLite prepares anything, so the new statement has an owner at
    // once. It stays on the stack after a failure too.
    sqlite3_stmt*& prepared = pushHandle<sqlite3_stmt>(L, kStatementType);
    // Only the first statement in the text is prepared. Blank text or a lone comment succeeds with
    // a null handle, hence the second test.
    return sqlite3_prepare_v2(database(L), sql, -1, &prepared, nullptr) == SQLITE_OK && prepared;
}

int prepare(lua_State* L) {
    if (pushStatement(L)) return 1;
    lua_pushnil(L);
    // Returns nil and the code; the empty userdata below them is not returned.
    return 1 + answer(L, sqlite3_errcode(database(L)));
}

template <RowForm form>
int databaseRows(lua_State* L) {
    return pushStatement(L) ? iterate<form>(L) : luaL_error(L, "%s", sqlite3_errmsg(database(L)));
}

/// Calls the function at index 3 with the value at index 4, the number of columns, their values and their names.
/// Answers whether it wants more rows.
bool reportRow(lua_State* L, sqlite3_stmt* row) {
    const int columns = sqlite3_data_count(row);
    lua_pushvalue(L, 3);
    lua_pushvalue(L, 4);
    lua_pushinteger(L, columns);
    // The first pass collects the values and the second the names. Values arrive as text, unlike
    // in the row iterators, and NULL leaves its slot empty.
    for (const bool names : {false, true}) {
        lua_newtable(L);
        for (int column = 0; column < columns; ++column) {
            lua_pushstring(L, names ? sqlite3_column_name(row, column)
                                    : reinterpret_cast<const char*>(sqlite3_column_text(row, column)));
            lua_rawseti(L, -2, column + 1);
        }
    }
    lua_call(L, 4, 1);
    // A function that returns nothing yields nil, which counts as 0 and continues; a non-zero
    // number stops.
    const bool more = lua_tonumber(L, -1) == 0;
    lua_pop(L, 1);
    return more;
}

// Steps by itself: a Lua error must not unwind through the library.
int exec(lua_State* L) {
    const char* sql = luaL_checkstring(L, 2);
    database(L);
    // Pads a missing function and value with nil, so indexes 3 and 4 exist for reportRow.
    lua_settop(L, 4);
    sqlite3_stmt* current = nullptr;
    int code = SQLITE_OK;
    // Each round prepares one statement and moves the text past it. The database is checked again
    // every time, so if a callback closed it, the next statement raises an error.
    while (*sql && (code = sqlite3_prepare_v2(database(L), sql, -1, &current, &sql)) == SQLITE_OK) {
        std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> owner(current, sqlite3_finalize);
        bool wanted = true;
        // The handle is null for a stretch of blanks or comments, which is skipped.
        while (current && wanted && sqlite3_step(current) == SQLITE_ROW) {
            wanted = !lua_isfunction(L, 3) || reportRow(L, current);
        }
        // Finalising by hand gives the code of a failed step, which the loop above only sees as
        // the end of the rows.
        code = sqlite3_finalize(owner.release());
        // If the second of three statements fails, the first has already run and the third is not
        // reached.
        if (!wanted || code != SQLITE_OK) return answer(L, wanted ? code : SQLITE_ABORT);
    }
    return answer(L, code);
}

int errorCode(lua_State* L) {
    return answer(L, sqlite3_errcode(database(L)));
}

int errorMessage(lua_State* L) {
    lua_pushstring(L, sqlite3_errmsg(database(L)));
    return 1;
}

// Works like finalize: closing twice passes null and answers OK.
int close(lua_State* L) {
    return answer(L, sqlite3_close_v2(std::exchange(handleAt<sqlite3>(L, 1, kDatabaseType), nullptr)));
}

const luaL_Reg kDatabaseMethods[] = {
    {"exec", exec},
    {"prepare", prepare},
    {"rows", databaseRows<RowForm::Array>},
    {"nrows", databaseRows<RowForm::Named>},
    {"urows", databaseRows<RowForm::Unpacked>},
    {"changes", [](lua_State* L) { return answer(L, sqlite3_changes64(database(L))); }},
    {"last_insert_rowid", [](lua_State* L) { return answer(L, sqlite3_last_insert_rowid(database(L))); }},
    {"errcode", errorCode},
    {"error_code", errorCode},
    {"errmsg", errorMessage},
    {"error_message", errorMessage},
    {"close", close},
    {"__gc", close},
    {},
};

/// Answers the database, or nil, a code and a message.
int openDatabase(lua_State* L, const char* path) {
    // SQLite usually supplies a handle even when opening fails. It sits in the userdata, so __gc
    // closes it.
    const int code = sqlite3_open(path, &pushHandle<sqlite3>(L, kDatabaseType));
    if (code == SQLITE_OK) return 1;
    lua_pushnil(L);
    lua_pushinteger(L, code);
    lua_pushstring(L, sqlite3_errstr(code));
    return 3;
}

const luaL_Reg kFunctions[] = {
    {"open", [](lua_State* L) { return openDatabase(L, luaL_checkstring(L, 1)); }},
    {"open_memory", [](lua_State* L) { return openDatabase(L, ":memory:"); }},
    {},
};

/// The names of the result codes from 0 up.
constexpr const char* kResultNames[] = {
    "OK",        "ERROR",      "INTERNAL", "PERM",     "ABORT", "BUSY",     "LOCKED",   "NOMEM", "READONLY",
    "INTERRUPT", "IOERR",      "CORRUPT",  "NOTFOUND", "FULL",  "CANTOPEN", "PROTOCOL", "EMPTY", "SCHEMA",
    "TOOBIG",    "CONSTRAINT", "MISMATCH", "MISUSE",   "NOLFS", "AUTH",     "FORMAT",   "RANGE", "NOTADB"};

// Needed before a userdata of the type is made, as pushHandle looks the metatable up by name.
void declareType(lua_State* L, const char* type, const luaL_Reg* methods) {
    luaL_newmetatable(L, type);
    luaL_register(L, nullptr, methods);
    // The table on top is both target and value, so it becomes its own __index and methods are
    // found in it. The call pops it, leaving the stack as it was.
    lua_setfield(L, -1, "__index");
}

// Expects the module table on top of the stack.
void setCode(lua_State* L, const char* name, int code) {
    lua_pushinteger(L, code);
    lua_setfield(L, -2, name);
}

}  // namespace

int luaopen_lsqlite3(lua_State* L) {
    declareType(L, kDatabaseType, kDatabaseMethods);
    declareType(L, kStatementType, kStatementMethods);
    luaL_register(L, "sqlite3", kFunctions);
    // The code is the index into kResultNames, so the names must stay in order without gaps.
    for (int code = SQLITE_OK; code <= SQLITE_NOTADB; ++code) {
        setCode(L, kResultNames[code], code);
    }
    // These two lie outside that run of codes; scripts compare them with what step answers.
    setCode(L, "ROW", SQLITE_ROW);
    setCode(L, "DONE", SQLITE_DONE);
    return 1;
}

}  // namespace engine::extra
