# Static checks of the rendered script, with and without descriptions: it
# parses without errors and holds what a user's session gets from it.
param(
    [Parameter(Mandatory)][string]$Vo
)

. (Join-Path $PSScriptRoot 'common.ps1')

foreach ($variant in @(@{ Args = @(); Request = '__complete' }, @{ Args = @('--no-descriptions'); Request = '__completeNoDesc' })) {
    $label = "vo completion powershell $($variant.Args)".TrimEnd()
    Test-Case $label {
        $text = (& $Vo completion powershell @($variant.Args)) -join "`n"
        Assert-True "$label exits with status 0" ($LASTEXITCODE -eq 0) "status $LASTEXITCODE"
        $tokens = $null
        $errors = $null
        $script = [System.Management.Automation.Language.Parser]::ParseInput($text, [ref]$tokens, [ref]$errors)
        Assert-Lines "$label parses without errors" @() @($errors | ForEach-Object { "line $($_.Extent.StartLineNumber): $($_.Message)" })

        $functions = @($script.FindAll({ $args[0] -is [System.Management.Automation.Language.FunctionDefinitionAst] }, $false) |
                ForEach-Object { "$(if ($_.IsFilter) { 'filter' } else { 'function' }) $($_.Name)" })
        Assert-Lines "$label defines the debug function, the escaping filter and the completer's helpers" @(
            'function __vo_debug', 'function __vo_usesLegacyArgumentPassing', 'function __vo_resolvesWithoutCode',
            'function __vo_startProgram', 'function __vo_saveSession', 'function __vo_restoreSession',
            'filter __vo_escapeStringWithSpecialChars') $functions

        $statements = $script.EndBlock.Statements
        $block = $statements | Where-Object { $_ -is [System.Management.Automation.Language.AssignmentStatementAst] }
        Assert-True "$label assigns the completer to a [scriptblock] variable" `
            ($null -ne $block -and $block.Left -is [System.Management.Automation.Language.ConvertExpressionAst] -and
                $block.Left.Type.TypeName.Name -eq 'scriptblock' -and $block.Left.Child.VariablePath.UserPath -ceq '__voCompleterBlock') `
            "assignment: $($block.Left)"
        Assert-Lines "$label registers the completer last" @('Register-ArgumentCompleter -CommandName ''vo'' -ScriptBlock ${__voCompleterBlock}') @($statements[-1].Extent.Text)

        $requests = @($tokens | Where-Object { $_.Kind -eq 'StringExpandable' -and $_.Text -like '*$Program *' } | ForEach-Object Text)
        Assert-Lines "$label requests completions with $($variant.Request)" @("`"`$Program $($variant.Request) `$Arguments`"") $requests
    }
}

Complete-Tests 'powershell script static checks'
